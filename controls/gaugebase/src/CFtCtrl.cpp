/*
 * Builds the linear plot's dispatch table once from the shared member list, and gives the plot a
 * linear value axis.
 */
#include "CFtCtrl.h"

#include "plot_members.h"

namespace gaugebase {

template <>
const helm::com::DispatchTable<IFtCtrl>& plot_table<IFtCtrl>()
{
    static const helm::com::DispatchTable<IFtCtrl> table(plot_members<IFtCtrl>());
    return table;
}

CFtCtrl::CFtCtrl() : FtPlotControl(DIID__IFtCtrlEvents, std::make_unique<CFtValueAxis>()) {}

}  // namespace gaugebase
