// The include name the suite's code uses for the rich edit control.
#pragma once

#include "helm/comctl/richedit.h"
