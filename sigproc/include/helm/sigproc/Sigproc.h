// Everything the signal-processing library exports.
#pragma once

#include "helm/sigproc/CScrollBuffer.h"
#include "helm/sigproc/CVecteur2D.h"
#include "helm/sigproc/C_TraitSig.h"
#include "helm/sigproc/Graduation.h"
#include "helm/sigproc/SignalToolbox.h"
