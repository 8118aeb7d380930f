#pragma once
// The persistence framework: objects whose Q_PROPERTY declarations are saved
// to and loaded from XML, owning lists of them, and the configuration file.
#include "BaseConfig.h"
#include "BaseObjList.h"
#include "NotifyList.h"
#include "ProjObj.h"
#include "XmlDoc.h"
