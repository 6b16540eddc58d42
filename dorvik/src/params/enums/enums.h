// All parameter enumerations in one include.
#pragma once

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/params/enums/fx_enums.h"
#include "dorvik/src/params/enums/lfo_shape.h"
#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"
#include "dorvik/src/params/enums/sync_division.h"
#include "dorvik/src/params/enums/voice_model.h"
