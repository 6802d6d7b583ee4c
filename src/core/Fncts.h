#pragma once
// The shared services, as one include.
#include "core/BuildInfo.h"
#include "core/DialogBox.h"
#include "core/FileTypes.h"
#include "core/Flags.h"
#include "core/FolderItems.h"
#include "core/SoundsT.h"
#include "core/Localisation.h"
#include "core/TextPieces.h"
