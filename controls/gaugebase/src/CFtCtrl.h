// The value-against-time plot: one polyline through every sample.
#pragma once

#include "FtPlotControl.h"

namespace gaugebase {

class CFtCtrl final : public FtPlotControl<IFtCtrl> {
public:
    CFtCtrl();
};

}  // namespace gaugebase
