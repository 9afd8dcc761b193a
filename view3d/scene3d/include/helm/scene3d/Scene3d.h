// The Scene3d library: the OpenGL view window and its scene items.
#pragma once

#include "helm/scene3d/CChronometre.h"
#include "helm/scene3d/CRgbColor.h"
#include "helm/scene3d/CScript.h"
#include "helm/scene3d/CSolid.h"
#include "helm/scene3d/CVarnek3dView.h"
#include "helm/scene3d/Scene3dTypes.h"
