/*
 * Builds the factory sounds at compile time and hands them out as plain records. `make_init`
 * writes the base sound, and `kRows` lists what sets each preset apart. For each row,
 * `make_record` lays the row over a copy of Init; `apply_voicing` then adds the remaining values
 * and the gain from the voicing table, and needs the effect mixes already in place. Row 0 skips
 * that second step, so the first entry equals Init. At run time the accessors only read these
 * constants: Init by reference, a preset as a copy.
 */
#include "dorvik/src/presets/factory_bank.h"

#include <array>
#include <cstddef>

#include "dorvik/src/params/enums/lfo_shape.h"
#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"
#include "dorvik/src/params/enums/voice_model.h"
#include "dorvik/src/presets/factory_voicing.h"

namespace dorvik::presets {

namespace {

using Src = params::ModSource;
using Dst = params::ModDestination;
using Model = params::VoiceModel;
using Table = params::VowelTable;

// Records store enumerators as bytes. After this cast a source and a destination have the same
// type, so the compiler no longer notices when the two are swapped in a slot; the order amount,
// destination, source has to be kept by hand.
constexpr std::uint8_t byte(Src s) { return static_cast<std::uint8_t>(s); }
constexpr std::uint8_t byte(Dst d) { return static_cast<std::uint8_t>(d); }

// Init is both a preset and the base of the others. A value changed here reaches another preset
// only where neither its row nor its voicing writes the field: the LFO delays and syncs, the mod
// slots without a route, and the settings of effects whose mix is 0.
constexpr PresetRecord make_init() {
    PresetRecord r;
    // Slot 1 lets Env 1 drive the amplitude in full. The other seven have the destination None,
    // which marks them as free; the sources they name have no effect until a destination is set.
    // Rows place their routes in slots 2 to 8, and `insert_default_routes` later fills what is
    // still free.
    r.mods = {{
        {1.0f, byte(Dst::Amp), byte(Src::Env1)},
        {0.0f, byte(Dst::None), byte(Src::Lfo1)},
        {0.0f, byte(Dst::None), byte(Src::Velocity)},
        {0.0f, byte(Dst::None), byte(Src::ModWheel)},
        {0.0f, byte(Dst::None), byte(Src::Env2)},
        {0.0f, byte(Dst::None), byte(Src::Lfo1)},
        {0.0f, byte(Dst::None), byte(Src::Lfo2)},
        {0.0f, byte(Dst::None), byte(Src::Velocity)},
    }};
    // The three grain values count for Init alone, since `apply_voicing` replaces them in the
    // presets from 1 on.
    r.rise = 3.0f;
    r.grain_decay = 1.0f;
    r.length = 20.0f;
    r.octave = 0.0f;
    r.vowel_x = 0.71f;
    r.vowel_y = 0.67f;
    // Empty braces set each formant to 0. In the other presets the frequencies then come from the
    // voicing and the levels from the row, so the two arrays have different owners.
    r.formant_freq = {};
    r.formant_db = {};
    r.vib_rate = 5.5f;
    r.vib_depth = 15.0f;
    r.jitter = 0.05f;
    r.breath = 0.05f;
    r.glide = 0.0f;
    r.spread = 0.3f;
    // The two envelopes are also filled from different places: this one from the row, `mod_env`
    // from the voicing.
    r.amp_env = {0.08f, 0.3f, 0.8f, 0.6f};
    r.mod_env = {0.005f, 0.4f, 0.0f, 0.4f};
    r.lfo1_rate = 0.3f;
    r.lfo2_rate = 2.0f;
    // Neither the rows nor the voicings carry an LFO delay, so this 0 holds for both LFOs in the
    // whole bank.
    r.lfo1_delay = 0.0f;
    r.lfo2_delay = 0.0f;
    r.width = 1.0f;
    r.gain_db = 0.0f;
    // Brings in the default mixes and settings of all effects. `init_row` reads the four mixes
    // back from here, and an effect that a preset leaves at mix 0 keeps the settings copied here.
    r.fx = effects::default_fx_settings;
    // Division 0 is unsynced, so the LFOs run at their own rate. No later step writes the sync
    // fields, which leaves the LFOs of all factory presets free of the host tempo. A synced preset
    // would need a new field in `BankRow` or in the voicing.
    r.lfo1_sync = 0;
    r.lfo2_sync = 0;
    // The shapes are only Init's; the voicing sets both again for the other presets.
    r.lfo1_shape = static_cast<std::uint8_t>(params::LfoShape::Sine);
    r.lfo2_shape = static_cast<std::uint8_t>(params::LfoShape::Triangle);
    r.vowel_table = static_cast<std::uint8_t>(Table::Tenor);
    r.model = static_cast<std::uint8_t>(Model::Fof);
    return r;
}

// Evaluated once by the compiler and used in four ways: as the start of each record, as the source
// of row 0, as the fallback for an unknown preset and as the result of `init_preset_record`.
constexpr PresetRecord kInit = make_init();

// One modulation route of a row, written in reading order: slot, source, destination, amount. The
// record's slots use another order, amount, destination, source, and `make_record` does the
// conversion. Slots count from 1 as in the parameter names.
struct Route {
    std::uint8_t slot = 0;  // 2..8; 0 ends the list
    Src source = Src::Env1;
    // With the defaults a route has slot 0 and leads nowhere, which is what fills the unused
    // places of a row's list.
    Dst destination = Dst::None;
    float amount = 0.0f;
};

// The wet amounts of a row, in the order distortion, chorus, delay, reverb: {0.0f, 0.5f, 0.0f,
// 0.45f} means chorus 0.5 and reverb 0.45. A mix does more than set a level, because
// `apply_voicing` copies an effect's settings only when its mix is above 0.
struct Mixes {
    float distortion, chorus, delay, reverb;
};

// What sets one factory sound apart from Init. Everything a row does not name keeps Init's
// value: the factory sounds differ in their voice, envelope, formant levels, spread, effect
// mixes and routes.
struct BankRow {
    // Model and table keep their enum types here, so that a row with the two exchanged does not
    // compile. They become bytes only in `make_record`.
    Model model;
    Table table;
    // Three plain floats side by side: the compiler accepts them in a wrong order, so check new
    // rows against this line.
    float vowel_x, vowel_y, octave;
    std::array<float, 4> amp_env;
    // Levels by formant, lowest index first. A row that lists fewer values than `kFormants` gets 0
    // for the rest, and one that lists more does not compile.
    std::array<float, kFormants> formant_db;
    float spread;
    Mixes mixes;
    // Up to three routes; places left out become slot 0. The number used also decides how much
    // room the default routes find. Vowel Morph takes slots 2 and 7, leaving 3, 4, 5, 6 and 8 for
    // exactly the five defaults. Talking Lead takes 4, 5 and 6, which leaves four, and that is
    // enough because its own mod wheel route suppresses the default one. Three routes from other
    // sources would leave no slot for breath.
    Route routes[3];
};

// Init's row is read back from its record, so that Init's values are written in one place.
constexpr BankRow init_row() {
    // Casts the stored bytes back to their enums, the reverse of what `make_record` does. The
    // routes stay empty because Init's slots already come with the copy of `kInit` that every
    // record starts from. A new field in `BankRow` has to be read back here as well; the assertion
    // on `kBank[0]` catches a value that does not survive the round trip.
    return {static_cast<Model>(kInit.model),
            static_cast<Table>(kInit.vowel_table),
            kInit.vowel_x,
            kInit.vowel_y,
            kInit.octave,
            kInit.amp_env,
            kInit.formant_db,
            kInit.spread,
            {kInit.fx.dist_mix, kInit.fx.chorus_mix, kInit.fx.delay_mix, kInit.fx.reverb_mix},
            {}};
}

// A row's position is its identity: the same index selects the row, its voicing, its gain and its
// `FactoryPreset` value. A row inserted in the middle would shift all later ones against those
// tables, so a new sound has to take the same place everywhere. To read one, take Bass Choir: FOF
// model, bass table, vowel point (0.86, 0.3), octave 0, its envelope, flat formant levels, spread
// 0.8, chorus 0.5 and reverb 0.45, and LFO 1 moving vowel X by 0.06 from slot 2.
constexpr BankRow kRows[] = {
    // 0 Init
    init_row(),
    // 1 Tenor Drone
    {Model::Fof,
     Table::Tenor,
     0.77f,
     0.52f,
     0.0f,
     {0.48f, 0.3f, 0.8f, 1.6f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.2f,
     {0.0f, 0.2f, 0.0f, 0.35f},
     {}},
    // 2 Bass Choir
    {Model::Fof,
     Table::Bass,
     0.86f,
     0.3f,
     0.0f,
     {0.6f, 0.3f, 0.8f, 2.0f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.8f,
     {0.0f, 0.5f, 0.0f, 0.45f},
     {{2, Src::Lfo1, Dst::VowelX, 0.06f}}},
    // 3 Alto Choir
    {Model::Fof,
     Table::Alto,
     0.76f,
     0.62f,
     0.0f,
     {0.45f, 0.3f, 0.8f, 1.8f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.8f,
     {0.0f, 0.45f, 0.0f, 0.4f},
     {}},
    // 4 Soprano Aah
    {Model::Fof,
     Table::Soprano,
     0.67f,
     0.9f,
     0.0f,
     {0.25f, 0.3f, 0.8f, 1.2f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.5f,
     {0.0f, 0.0f, 0.0f, 0.35f},
     {{3, Src::Velocity, Dst::VibratoDepth, 0.2f}}},
    // 5 Cathedral Ooh
    {Model::Fof,
     Table::Tenor,
     0.94f,
     0.17f,
     0.0f,
     {1.2f, 1.0f, 0.9f, 3.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.9f,
     {0.0f, 0.4f, 0.0f, 0.6f},
     {{2, Src::Lfo1, Dst::VowelY, 0.12f}}},
    // 6 Whisper Choir
    {Model::Fof,
     Table::Tenor,
     0.72f,
     0.55f,
     0.0f,
     {0.7f, 0.3f, 0.8f, 2.5f},
     {-20.0f, -20.0f, -20.0f, -20.0f, -20.0f},
     0.9f,
     {0.0f, 0.5f, 0.0f, 0.55f},
     {{2, Src::Lfo1, Dst::VowelX, 0.25f}}},
    // 7 Vowel Morph
    {Model::Fof,
     Table::Tenor,
     0.6f,
     0.4f,
     0.0f,
     {0.4f, 0.3f, 0.8f, 2.0f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.7f,
     {0.0f, 0.35f, 0.0f, 0.4f},
     {{2, Src::Lfo1, Dst::VowelX, 0.4f}, {7, Src::Lfo2, Dst::VowelY, 0.3f}}},
    // 8 Talking Lead
    {Model::Fof,
     Table::Tenor,
     0.95f,
     0.17f,
     0.0f,
     {0.01f, 0.3f, 0.85f, 0.3f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.2f,
     {0.0f, 0.0f, 0.2f, 0.25f},
     {{4, Src::ModWheel, Dst::VibratoDepth, 0.5f},
      {5, Src::Env2, Dst::VowelY, 0.5f},
      {6, Src::Env2, Dst::VowelX, -0.25f}}},
    // 9 Overtone Singer
    {Model::Fof,
     Table::Tenor,
     0.85f,
     0.25f,
     0.0f,
     {0.5f, 0.3f, 0.8f, 1.5f},
     {0.0f, 10.0f, -12.0f, -12.0f, -12.0f},
     0.3f,
     {0.0f, 0.0f, 0.0f, 0.4f},
     {{2, Src::Lfo1, Dst::F2Freq, 0.45f}, {4, Src::ModWheel, Dst::F2Freq, 0.6f}}},
    // 10 Monks
    {Model::Fof,
     Table::Bass,
     0.9f,
     0.22f,
     0.0f,
     {0.9f, 0.3f, 0.8f, 3.0f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.7f,
     {0.0f, 0.45f, 0.0f, 0.55f},
     {}},
    // 11 Sub-octave Drone
    {Model::Fof,
     Table::Tenor,
     0.8f,
     0.45f,
     0.7f,
     {1.0f, 0.3f, 0.8f, 2.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.3f,
     {0.0f, 0.0f, 0.0f, 0.4f},
     {{2, Src::Lfo1, Dst::Octave, 0.1f}}},
    // 12 Throat Drone
    {Model::Fof,
     Table::Bass,
     0.95f,
     0.15f,
     2.0f,
     {1.5f, 0.3f, 0.8f, 3.0f},
     {0.0f, 4.0f, 0.0f, 0.0f, 0.0f},
     0.3f,
     {0.0f, 0.0f, 0.0f, 0.45f},
     {}},
    // 13 FOF Bell
    {Model::Fof,
     Table::Soprano,
     0.2f,
     0.05f,
     0.0f,
     {0.001f, 2.5f, 0.0f, 2.5f},
     {0.0f, 6.0f, 6.0f, 0.0f, -6.0f},
     0.3f,
     {0.0f, 0.0f, 0.0f, 0.4f},
     {}},
    // 14 Glass Pluck
    {Model::Fof,
     Table::Soprano,
     0.18f,
     0.03f,
     0.0f,
     {0.001f, 0.6f, 0.0f, 0.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.6f,
     {0.0f, 0.0f, 0.25f, 0.3f},
     {{3, Src::Velocity, Dst::Bandwidth, 0.3f}}},
    // 15 Wood Grain
    {Model::Fof,
     Table::Bass,
     0.95f,
     0.17f,
     0.0f,
     {0.001f, 0.5f, 0.0f, 0.4f},
     {0.0f, 0.0f, -12.0f, -12.0f, -12.0f},
     0.5f,
     {0.0f, 0.0f, 0.0f, 0.25f},
     {}},
    // 16 Grain Kalimba
    {Model::Fof,
     Table::Alto,
     0.9f,
     0.12f,
     0.0f,
     {0.001f, 1.2f, 0.0f, 1.0f},
     {0.0f, 6.0f, -6.0f, -12.0f, -24.0f},
     0.5f,
     {0.0f, 0.0f, 0.2f, 0.3f},
     {}},
    // 17 VOSIM Buzz Lead
    {Model::Vosim,
     Table::Tenor,
     0.7f,
     0.6f,
     0.0f,
     {0.01f, 0.3f, 0.9f, 0.25f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.2f,
     {0.2f, 0.0f, 0.2f, 0.2f},
     {{4, Src::ModWheel, Dst::FormantShift, 0.4f}}},
    // 18 VOSIM Robot
    {Model::Vosim,
     Table::Tenor,
     0.5f,
     0.4f,
     0.0f,
     {0.005f, 0.3f, 1.0f, 0.1f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.0f, 0.0f, 0.0f, 0.0f},
     {{7, Src::Lfo2, Dst::VowelX, 0.45f}, {8, Src::Lfo2, Dst::VowelY, -0.3f}}},
    // 19 VOSIM Bass
    {Model::Vosim,
     Table::Bass,
     0.88f,
     0.3f,
     0.0f,
     {0.002f, 0.4f, 0.6f, 0.15f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.15f, 0.0f, 0.0f, 0.0f},
     {{5, Src::Env2, Dst::FormantShift, 0.5f}}},
    // 20 Formant Sweep
    {Model::Fof,
     Table::Tenor,
     0.7f,
     0.55f,
     0.0f,
     {0.01f, 0.3f, 0.8f, 0.4f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.3f,
     {0.0f, 0.3f, 0.2f, 0.25f},
     {{5, Src::Env2, Dst::FormantShift, 0.6f}}},
    // 21 Ghost Voices
    {Model::Fof,
     Table::Alto,
     0.88f,
     0.2f,
     0.0f,
     {1.2f, 0.3f, 0.8f, 3.0f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     1.0f,
     {0.0f, 0.7f, 0.3f, 0.65f},
     {{2, Src::Lfo1, Dst::VowelX, 0.2f}}},
    // 22 Tenor Solo
    {Model::Fof,
     Table::Tenor,
     0.71f,
     0.62f,
     0.0f,
     {0.15f, 0.3f, 0.8f, 0.9f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.2f,
     {0.0f, 0.0f, 0.12f, 0.3f},
     {{2, Src::Velocity, Dst::VibratoDepth, 0.25f}}},
    // 23 Bass Profundo
    {Model::Fof,
     Table::Bass,
     0.86f,
     0.27f,
     0.0f,
     {0.3f, 0.3f, 0.8f, 1.4f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.3f,
     {0.0f, 0.0f, 0.0f, 0.35f},
     {}},
    // 24 Soprano Ee
    {Model::Fof,
     Table::Soprano,
     0.2f,
     0.04f,
     0.0f,
     {0.2f, 0.3f, 0.8f, 1.0f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.3f,
     {0.0f, 0.0f, 0.0f, 0.35f},
     {}},
    // 25 Gregorian Kavri
    {Model::Fof,
     Table::Tenor,
     0.85f,
     0.27f,
     0.0f,
     {0.35f, 0.3f, 0.8f, 2.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.6f,
     {0.0f, 0.35f, 0.0f, 0.55f},
     {}},
    // 26 Bulgarian Voices
    {Model::Fof,
     Table::Alto,
     0.62f,
     0.55f,
     0.0f,
     {0.1f, 0.3f, 0.8f, 1.2f},
     {0.0f, 3.0f, 8.0f, 0.0f, 0.0f},
     0.6f,
     {0.0f, 0.0f, 0.0f, 0.3f},
     {}},
    // 27 Boys' Choir
    {Model::Fof,
     Table::Soprano,
     0.86f,
     0.3f,
     0.0f,
     {0.5f, 0.3f, 0.8f, 2.0f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.9f,
     {0.0f, 0.4f, 0.0f, 0.5f},
     {}},
    // 28 Gospel Ooh-Aah
    {Model::Fof,
     Table::Alto,
     0.92f,
     0.12f,
     0.0f,
     {0.2f, 0.3f, 0.8f, 1.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.8f,
     {0.0f, 0.35f, 0.0f, 0.4f},
     {{2, Src::ModWheel, Dst::VowelY, 0.75f}, {3, Src::ModWheel, Dst::VowelX, -0.25f}}},
    // 29 Scat Voice
    {Model::Fof,
     Table::Tenor,
     0.94f,
     0.15f,
     0.0f,
     {0.005f, 0.25f, 0.6f, 0.15f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.2f,
     {0.0f, 0.0f, 0.15f, 0.2f},
     {{2, Src::Env2, Dst::VowelY, 0.6f}, {3, Src::Env2, Dst::VowelX, -0.3f}}},
    // 30 Humming
    {Model::Fof,
     Table::Tenor,
     0.96f,
     0.12f,
     0.0f,
     {0.25f, 0.3f, 0.8f, 1.0f},
     {0.0f, -10.0f, -18.0f, -18.0f, -18.0f},
     0.3f,
     {0.0f, 0.0f, 0.0f, 0.25f},
     {}},
    // 31 Opera Diva
    {Model::Fof,
     Table::Soprano,
     0.68f,
     0.85f,
     0.0f,
     {0.12f, 0.3f, 0.8f, 1.2f},
     {0.0f, 0.0f, 10.0f, 6.0f, 0.0f},
     0.2f,
     {0.0f, 0.0f, 0.0f, 0.4f},
     {}},
    // 32 Choir Pad
    {Model::Fof,
     Table::Tenor,
     0.72f,
     0.6f,
     0.0f,
     {1.0f, 1.0f, 0.9f, 2.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     1.0f,
     {0.0f, 0.5f, 0.0f, 0.5f},
     {}},
    // 33 Frozen Breath
    {Model::Fof,
     Table::Tenor,
     0.55f,
     0.4f,
     0.0f,
     {1.5f, 0.3f, 0.8f, 3.0f},
     {-12.0f, -12.0f, -12.0f, -12.0f, -12.0f},
     1.0f,
     {0.0f, 0.4f, 0.0f, 0.6f},
     {{2, Src::Lfo1, Dst::VowelX, 0.3f}, {3, Src::Lfo1, Dst::VowelY, 0.2f}}},
    // 34 Celestial Ee
    {Model::Fof,
     Table::Soprano,
     0.22f,
     0.05f,
     0.0f,
     {1.2f, 0.3f, 0.8f, 3.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.9f,
     {0.0f, 0.4f, 0.0f, 0.6f},
     {{2, Src::Lfo1, Dst::FormantShift, 0.08f}}},
    // 35 Vowel Tide
    {Model::Fof,
     Table::Tenor,
     0.55f,
     0.45f,
     0.0f,
     {0.8f, 0.3f, 0.8f, 2.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.8f,
     {0.0f, 0.3f, 0.0f, 0.5f},
     {{2, Src::Lfo1, Dst::VowelX, 0.45f}, {3, Src::Lfo2, Dst::VowelY, 0.35f}}},
    // 36 Dusk Choir
    {Model::Fof,
     Table::Alto,
     0.87f,
     0.3f,
     0.0f,
     {1.2f, 0.3f, 0.8f, 3.0f},
     {0.0f, 0.0f, -6.0f, -10.0f, -10.0f},
     0.9f,
     {0.0f, 0.4f, 0.0f, 0.5f},
     {}},
    // 37 Glass Choir
    {Model::Fof,
     Table::Tenor,
     0.7f,
     0.5f,
     0.0f,
     {0.9f, 0.3f, 0.8f, 3.0f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.9f,
     {0.0f, 0.35f, 0.0f, 0.5f},
     {}},
    // 38 Octave Pad
    {Model::Fof,
     Table::Tenor,
     0.78f,
     0.45f,
     0.5f,
     {1.0f, 0.3f, 0.8f, 2.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.8f,
     {0.0f, 0.4f, 0.0f, 0.45f},
     {}},
    // 39 VOSIM Pad
    {Model::Vosim,
     Table::Tenor,
     0.75f,
     0.5f,
     0.0f,
     {1.2f, 0.3f, 0.8f, 2.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.9f,
     {0.0f, 0.5f, 0.0f, 0.5f},
     {{2, Src::Lfo1, Dst::Rise, 0.3f}}},
    // 40 Aurora
    {Model::Fof,
     Table::Alto,
     0.6f,
     0.35f,
     0.0f,
     {1.5f, 0.3f, 0.8f, 3.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     1.0f,
     {0.0f, 0.5f, 0.2f, 0.55f},
     {{2, Src::Lfo1, Dst::FormantShift, 0.2f}, {3, Src::Lfo2, Dst::F2Freq, 0.25f}}},
    // 41 Tibetan Kavri
    {Model::Fof,
     Table::Bass,
     0.88f,
     0.28f,
     1.0f,
     {1.2f, 0.3f, 0.8f, 3.0f},
     {0.0f, 3.0f, 0.0f, -6.0f, -6.0f},
     0.5f,
     {0.0f, 0.0f, 0.0f, 0.5f},
     {}},
    // 42 Didgeridoo
    {Model::Fof,
     Table::Bass,
     0.95f,
     0.12f,
     0.0f,
     {0.2f, 0.3f, 0.8f, 0.8f},
     {0.0f, 6.0f, -6.0f, -12.0f, -12.0f},
     0.3f,
     {0.0f, 0.0f, 0.0f, 0.2f},
     {{2, Src::Lfo1, Dst::F2Freq, 0.5f}}},
    // 43 Cave Drone
    {Model::Fof,
     Table::Bass,
     0.93f,
     0.15f,
     0.0f,
     {2.0f, 0.3f, 0.8f, 4.0f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.8f,
     {0.0f, 0.0f, 0.2f, 0.65f},
     {{2, Src::Lfo1, Dst::VowelY, 0.1f}}},
    // 44 Harmonic Drone
    {Model::Fof,
     Table::Tenor,
     0.85f,
     0.25f,
     0.0f,
     {1.0f, 0.3f, 0.8f, 2.5f},
     {0.0f, 12.0f, -14.0f, -14.0f, -14.0f},
     0.4f,
     {0.0f, 0.0f, 0.0f, 0.45f},
     {{2, Src::Lfo1, Dst::F2Freq, 0.6f}}},
    // 45 Shruti Box
    {Model::Vosim,
     Table::Tenor,
     0.6f,
     0.45f,
     0.0f,
     {0.8f, 0.3f, 0.8f, 1.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.5f,
     {0.0f, 0.3f, 0.0f, 0.3f},
     {{2, Src::Lfo1, Dst::Amp, 0.12f}}},
    // 46 Tubular Bell
    {Model::Fof,
     Table::Tenor,
     0.4f,
     0.2f,
     0.0f,
     {0.001f, 4.0f, 0.0f, 4.0f},
     {0.0f, 4.0f, 2.0f, -2.0f, -8.0f},
     0.4f,
     {0.0f, 0.0f, 0.0f, 0.4f},
     {}},
    // 47 Glass Bell
    {Model::Fof,
     Table::Soprano,
     0.15f,
     0.02f,
     0.0f,
     {0.001f, 3.0f, 0.0f, 3.0f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.6f,
     {0.0f, 0.0f, 0.15f, 0.4f},
     {}},
    // 48 Temple Bowl
    {Model::Fof,
     Table::Bass,
     0.93f,
     0.15f,
     0.0f,
     {0.002f, 6.0f, 0.0f, 6.0f},
     {0.0f, 6.0f, -12.0f, -12.0f, -18.0f},
     0.5f,
     {0.0f, 0.0f, 0.0f, 0.5f},
     {}},
    // 49 Gamelan
    {Model::Fof,
     Table::Alto,
     0.5f,
     0.3f,
     0.0f,
     {0.001f, 1.8f, 0.0f, 1.8f},
     {0.0f, 6.0f, 3.0f, 0.0f, -6.0f},
     0.6f,
     {0.0f, 0.0f, 0.0f, 0.3f},
     {}},
    // 50 Music Box
    {Model::Fof,
     Table::Soprano,
     0.2f,
     0.03f,
     0.0f,
     {0.001f, 0.9f, 0.0f, 0.9f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.5f,
     {0.0f, 0.0f, 0.2f, 0.3f},
     {}},
    // 51 Crystal Chime
    {Model::Fof,
     Table::Soprano,
     0.3f,
     0.1f,
     0.0f,
     {0.001f, 2.5f, 0.0f, 2.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.8f,
     {0.0f, 0.25f, 0.0f, 0.45f},
     {{2, Src::Velocity, Dst::Bandwidth, 0.25f}, {3, Src::Velocity, Dst::FormantShift, 0.15f}}},
    // 52 Bell Choir
    {Model::Fof,
     Table::Tenor,
     0.9f,
     0.15f,
     0.0f,
     {0.001f, 3.0f, 0.2f, 2.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.7f,
     {0.0f, 0.0f, 0.0f, 0.45f},
     {{2, Src::Env2, Dst::VowelY, 0.45f}, {3, Src::Env2, Dst::VowelX, -0.2f}}},
    // 53 Koto Grain
    {Model::Fof,
     Table::Tenor,
     0.4f,
     0.22f,
     0.0f,
     {0.001f, 0.8f, 0.0f, 0.6f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.4f,
     {0.0f, 0.0f, 0.0f, 0.25f},
     {{2, Src::Env2, Dst::FormantShift, 0.25f}}},
    // 54 Harp Vowel
    {Model::Fof,
     Table::Alto,
     0.72f,
     0.6f,
     0.0f,
     {0.001f, 1.4f, 0.0f, 1.2f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.6f,
     {0.0f, 0.2f, 0.0f, 0.35f},
     {}},
    // 55 Vocal Pluck
    {Model::Fof,
     Table::Tenor,
     0.7f,
     0.62f,
     0.0f,
     {0.002f, 0.3f, 0.0f, 0.25f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.5f,
     {0.0f, 0.0f, 0.25f, 0.25f},
     {}},
    // 56 VOSIM Pluck
    {Model::Vosim,
     Table::Tenor,
     0.6f,
     0.5f,
     0.0f,
     {0.001f, 0.5f, 0.0f, 0.4f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.5f,
     {0.0f, 0.0f, 0.15f, 0.2f},
     {{2, Src::Env2, Dst::FormantShift, 0.5f}}},
    // 57 Rubber Pluck
    {Model::Fof,
     Table::Bass,
     0.8f,
     0.5f,
     0.0f,
     {0.001f, 0.6f, 0.0f, 0.4f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.3f,
     {0.0f, 0.0f, 0.0f, 0.15f},
     {{2, Src::Env2, Dst::FormantShift, 0.6f}, {3, Src::Env2, Dst::Bandwidth, 0.4f}}},
    // 58 Sung Lead
    {Model::Fof,
     Table::Tenor,
     0.71f,
     0.65f,
     0.0f,
     {0.02f, 0.3f, 0.9f, 0.3f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.0f, 0.0f, 0.2f, 0.25f},
     {{2, Src::ModWheel, Dst::VibratoDepth, 0.5f}}},
    // 59 Theremin Voice
    {Model::Fof,
     Table::Soprano,
     0.93f,
     0.12f,
     0.0f,
     {0.08f, 0.3f, 1.0f, 0.5f},
     {0.0f, -12.0f, -24.0f, -24.0f, -24.0f},
     0.0f,
     {0.0f, 0.0f, 0.0f, 0.35f},
     {}},
    // 60 Wah Lead
    {Model::Fof,
     Table::Tenor,
     0.85f,
     0.4f,
     0.0f,
     {0.01f, 0.3f, 0.9f, 0.3f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.15f, 0.0f, 0.15f, 0.2f},
     {{2, Src::Lfo1, Dst::VowelY, 0.4f}, {3, Src::Lfo1, Dst::VowelX, -0.15f}}},
    // 61 Screaming VOSIM
    {Model::Vosim,
     Table::Tenor,
     0.55f,
     0.7f,
     0.0f,
     {0.005f, 0.3f, 1.0f, 0.2f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.5f, 0.0f, 0.15f, 0.2f},
     {{2, Src::ModWheel, Dst::VowelY, -0.4f}}},
    // 62 Overtone Whistle
    {Model::Fof,
     Table::Tenor,
     0.35f,
     0.1f,
     0.0f,
     {0.15f, 0.3f, 1.0f, 0.8f},
     {-6.0f, 14.0f, -18.0f, -18.0f, -18.0f},
     0.0f,
     {0.0f, 0.0f, 0.0f, 0.35f},
     {{2, Src::ModWheel, Dst::F2Freq, 0.5f}}},
    // 63 Talkbox Lead
    {Model::Vosim,
     Table::Tenor,
     0.3f,
     0.08f,
     0.0f,
     {0.005f, 0.3f, 0.9f, 0.2f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.3f, 0.0f, 0.15f, 0.15f},
     {{2, Src::Env2, Dst::VowelY, 0.6f}, {3, Src::Env2, Dst::VowelX, 0.4f}}},
    // 64 Octave Lead
    {Model::Fof,
     Table::Tenor,
     0.7f,
     0.55f,
     0.0f,
     {0.01f, 0.3f, 0.9f, 0.3f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.0f, 0.0f, 0.2f, 0.25f},
     {{2, Src::Aftertouch, Dst::Octave, 0.34f}, {3, Src::ModWheel, Dst::Octave, 0.34f}}},
    // 65 Silk Lead
    {Model::Fof,
     Table::Alto,
     0.82f,
     0.35f,
     0.0f,
     {0.05f, 0.3f, 0.9f, 0.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.0f, 0.25f, 0.2f, 0.3f},
     {{2, Src::Aftertouch, Dst::F2Freq, 0.3f}, {3, Src::Aftertouch, Dst::VibratoDepth, 0.3f}}},
    // 66 Choir Bass
    {Model::Fof,
     Table::Bass,
     0.87f,
     0.27f,
     0.0f,
     {0.15f, 0.3f, 0.8f, 0.8f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.3f,
     {0.0f, 0.25f, 0.0f, 0.2f},
     {}},
    // 67 Formant Bass
    {Model::Fof,
     Table::Bass,
     0.72f,
     0.55f,
     0.0f,
     {0.002f, 0.5f, 0.7f, 0.15f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.1f, 0.0f, 0.0f, 0.0f},
     {{2, Src::Env2, Dst::VowelY, 0.4f}}},
    // 68 Wah Bass
    {Model::Vosim,
     Table::Bass,
     0.92f,
     0.15f,
     0.0f,
     {0.002f, 0.6f, 0.6f, 0.15f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.15f, 0.0f, 0.0f, 0.0f},
     {{2, Src::Env2, Dst::VowelY, 0.6f}, {3, Src::Env2, Dst::VowelX, -0.3f}}},
    // 69 Sub Grain Bass
    {Model::Fof,
     Table::Bass,
     0.95f,
     0.12f,
     1.0f,
     {0.003f, 0.5f, 0.8f, 0.2f},
     {0.0f, -6.0f, -18.0f, -18.0f, -24.0f},
     0.0f,
     {0.0f, 0.0f, 0.0f, 0.0f},
     {}},
    // 70 Growl Bass
    {Model::Vosim,
     Table::Bass,
     0.75f,
     0.45f,
     0.0f,
     {0.002f, 0.3f, 0.9f, 0.12f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.4f, 0.0f, 0.0f, 0.0f},
     {{2, Src::Lfo2, Dst::FormantShift, 0.3f}, {3, Src::ModWheel, Dst::VowelX, 0.4f}}},
    // 71 Talking Bass
    {Model::Fof,
     Table::Bass,
     0.3f,
     0.05f,
     0.0f,
     {0.002f, 0.6f, 0.7f, 0.15f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.1f, 0.0f, 0.0f, 0.0f},
     {{2, Src::Env2, Dst::VowelX, -0.6f}}},
    // 72 Pluck Bass
    {Model::Fof,
     Table::Bass,
     0.86f,
     0.3f,
     0.0f,
     {0.001f, 0.7f, 0.0f, 0.3f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.0f, 0.0f, 0.0f, 0.0f},
     {{2, Src::Velocity, Dst::Bandwidth, 0.3f}}},
    // 73 Vowel Piano
    {Model::Fof,
     Table::Tenor,
     0.42f,
     0.25f,
     0.0f,
     {0.001f, 1.6f, 0.15f, 0.6f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.5f,
     {0.0f, 0.0f, 0.0f, 0.25f},
     {{2, Src::Velocity, Dst::FormantShift, 0.2f}}},
    // 74 Vox Organ
    {Model::Fof,
     Table::Tenor,
     0.84f,
     0.3f,
     0.0f,
     {0.01f, 0.1f, 1.0f, 0.12f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.5f,
     {0.0f, 0.3f, 0.0f, 0.2f},
     {{2, Src::Lfo2, Dst::Amp, 0.1f}, {3, Src::Lfo2, Dst::Pan, 0.3f}}},
    // 75 Electric Grain
    {Model::Fof,
     Table::Alto,
     0.88f,
     0.2f,
     0.0f,
     {0.001f, 2.0f, 0.25f, 0.5f},
     {0.0f, 0.0f, 4.0f, -10.0f, -16.0f},
     0.6f,
     {0.0f, 0.25f, 0.0f, 0.2f},
     {{2, Src::Lfo2, Dst::Amp, 0.15f}, {3, Src::Velocity, Dst::Bandwidth, 0.2f}}},
    // 76 Reed Keys
    {Model::Vosim,
     Table::Tenor,
     0.65f,
     0.5f,
     0.0f,
     {0.06f, 0.2f, 0.9f, 0.2f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.5f,
     {0.0f, 0.2f, 0.0f, 0.2f},
     {}},
    // 77 Clav Vowel
    {Model::Vosim,
     Table::Tenor,
     0.4f,
     0.35f,
     0.0f,
     {0.001f, 0.35f, 0.3f, 0.08f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.3f,
     {0.1f, 0.0f, 0.0f, 0.0f},
     {{2, Src::Velocity, Dst::VowelY, 0.3f}}},
    // 78 Celesta Grain
    {Model::Fof,
     Table::Soprano,
     0.88f,
     0.25f,
     0.0f,
     {0.001f, 1.0f, 0.0f, 0.8f},
     {0.0f, 0.0f, -12.0f, -18.0f, -24.0f},
     0.5f,
     {0.0f, 0.0f, 0.0f, 0.3f},
     {}},
    // 79 Grain Kick
    {Model::Fof,
     Table::Bass,
     0.96f,
     0.1f,
     0.0f,
     {0.001f, 0.3f, 0.0f, 0.2f},
     {0.0f, -12.0f, -24.0f, -24.0f, -24.0f},
     0.0f,
     {0.2f, 0.0f, 0.0f, 0.0f},
     {{2, Src::Env2, Dst::Pitch, 0.6f}}},
    // 80 Vocal Snare
    {Model::Fof,
     Table::Tenor,
     0.4f,
     0.3f,
     0.0f,
     {0.001f, 0.15f, 0.0f, 0.1f},
     {-6.0f, -6.0f, -6.0f, -6.0f, -6.0f},
     0.2f,
     {0.0f, 0.0f, 0.0f, 0.15f},
     {{2, Src::Env2, Dst::Pitch, 0.4f}}},
    // 81 Tom Grain
    {Model::Fof,
     Table::Bass,
     0.88f,
     0.3f,
     0.0f,
     {0.001f, 0.5f, 0.0f, 0.3f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.4f,
     {0.0f, 0.0f, 0.0f, 0.2f},
     {{2, Src::Env2, Dst::Pitch, 0.2f}}},
    // 82 Beatbox Hat
    {Model::Fof,
     Table::Soprano,
     0.15f,
     0.02f,
     0.0f,
     {0.001f, 0.06f, 0.0f, 0.05f},
     {-24.0f, -12.0f, 0.0f, 0.0f, 0.0f},
     0.5f,
     {0.0f, 0.0f, 0.0f, 0.0f},
     {{2, Src::Random, Dst::FormantShift, 0.15f}}},
    // 83 Wood Block
    {Model::Fof,
     Table::Alto,
     0.85f,
     0.3f,
     0.0f,
     {0.001f, 0.1f, 0.0f, 0.08f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.3f,
     {0.0f, 0.0f, 0.0f, 0.15f},
     {}},
    // 84 Cowbell Grain
    {Model::Fof,
     Table::Tenor,
     0.4f,
     0.3f,
     0.0f,
     {0.001f, 0.3f, 0.0f, 0.2f},
     {0.0f, 3.0f, -24.0f, -24.0f, -24.0f},
     0.2f,
     {0.2f, 0.0f, 0.0f, 0.1f},
     {}},
    // 85 Vowel Strings
    {Model::Vosim,
     Table::Tenor,
     0.6f,
     0.55f,
     0.0f,
     {0.45f, 0.3f, 0.8f, 1.2f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.9f,
     {0.0f, 0.5f, 0.0f, 0.35f},
     {}},
    // 86 Cello Voice
    {Model::Fof,
     Table::Bass,
     0.7f,
     0.55f,
     0.0f,
     {0.2f, 0.3f, 0.8f, 0.8f},
     {0.0f, 0.0f, 4.0f, 2.0f, 0.0f},
     0.3f,
     {0.0f, 0.0f, 0.0f, 0.3f},
     {{2, Src::Velocity, Dst::FormantShift, 0.1f}}},
    // 87 Viola Ensemble
    {Model::Fof,
     Table::Alto,
     0.8f,
     0.4f,
     0.0f,
     {0.35f, 0.3f, 0.8f, 1.0f},
     {0.0f, 0.0f, 3.0f, 0.0f, -6.0f},
     1.0f,
     {0.0f, 0.45f, 0.0f, 0.35f},
     {}},
    // 88 Pizzicato Grain
    {Model::Fof,
     Table::Tenor,
     0.72f,
     0.5f,
     0.0f,
     {0.001f, 0.35f, 0.0f, 0.3f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.9f,
     {0.0f, 0.0f, 0.0f, 0.35f},
     {}},
    // 89 Bowed Glass
    {Model::Fof,
     Table::Soprano,
     0.4f,
     0.15f,
     0.0f,
     {1.0f, 0.3f, 0.8f, 2.0f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.8f,
     {0.0f, 0.3f, 0.0f, 0.5f},
     {}},
    // 90 Vowel Brass
    {Model::Vosim,
     Table::Tenor,
     0.68f,
     0.6f,
     0.0f,
     {0.04f, 0.3f, 0.85f, 0.25f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.3f,
     {0.0f, 0.0f, 0.0f, 0.25f},
     {{2, Src::Env2, Dst::FormantShift, 0.3f}, {3, Src::Velocity, Dst::FormantShift, 0.15f}}},
    // 91 Muted Trumpet
    {Model::Vosim,
     Table::Tenor,
     0.92f,
     0.15f,
     0.0f,
     {0.03f, 0.3f, 0.85f, 0.2f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.0f, 0.0f, 0.0f, 0.25f},
     {{2, Src::Env2, Dst::VowelY, 0.4f}, {3, Src::ModWheel, Dst::VowelY, 0.4f}}},
    // 92 French Horn
    {Model::Fof,
     Table::Tenor,
     0.86f,
     0.3f,
     0.0f,
     {0.12f, 0.3f, 0.9f, 0.5f},
     {0.0f, 2.0f, -8.0f, -14.0f, -18.0f},
     0.4f,
     {0.0f, 0.0f, 0.0f, 0.4f},
     {{2, Src::Env2, Dst::FormantShift, 0.12f}}},
    // 93 Brass Section
    {Model::Vosim,
     Table::Tenor,
     0.66f,
     0.7f,
     0.0f,
     {0.05f, 0.4f, 0.8f, 0.3f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.9f,
     {0.15f, 0.4f, 0.0f, 0.25f},
     {{2, Src::Env2, Dst::FormantShift, 0.25f}, {3, Src::Velocity, Dst::VowelY, 0.2f}}},
    // 94 Tuba Grain
    {Model::Vosim,
     Table::Bass,
     0.86f,
     0.3f,
     0.3f,
     {0.06f, 0.3f, 0.9f, 0.25f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.0f, 0.0f, 0.0f, 0.2f},
     {{2, Src::Env2, Dst::FormantShift, 0.2f}}},
    // 95 Babble
    {Model::Fof,
     Table::Tenor,
     0.5f,
     0.4f,
     0.0f,
     {0.01f, 0.3f, 1.0f, 0.2f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.5f,
     {0.0f, 0.0f, 0.0f, 0.2f},
     {{2, Src::Lfo1, Dst::VowelX, 0.45f}, {3, Src::Lfo2, Dst::VowelY, 0.35f}}},
    // 96 Alien Choir
    {Model::Fof,
     Table::Tenor,
     0.65f,
     0.5f,
     0.0f,
     {0.6f, 0.3f, 0.8f, 2.5f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     1.0f,
     {0.0f, 0.5f, 0.0f, 0.55f},
     {{2, Src::Random, Dst::FormantShift, 0.6f}, {3, Src::Lfo1, Dst::FormantShift, 0.25f}}},
    // 97 Granular Rain
    {Model::Fof,
     Table::Soprano,
     0.3f,
     0.1f,
     0.0f,
     {0.5f, 0.3f, 0.8f, 2.0f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     1.0f,
     {0.0f, 0.0f, 0.3f, 0.5f},
     {{2, Src::Lfo2, Dst::Octave, 0.5f}, {3, Src::Lfo2, Dst::Pan, 0.6f}}},
    // 98 Dalek
    {Model::Vosim,
     Table::Tenor,
     0.6f,
     0.6f,
     0.0f,
     {0.005f, 0.3f, 1.0f, 0.1f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.0f,
     {0.3f, 0.0f, 0.0f, 0.0f},
     {{2, Src::Lfo2, Dst::Amp, 0.9f}, {3, Src::ModWheel, Dst::VowelX, 0.4f}}},
    // 99 Haunted Wind
    {Model::Fof,
     Table::Tenor,
     0.8f,
     0.3f,
     0.0f,
     {2.0f, 0.3f, 0.8f, 4.0f},
     {-24.0f, -24.0f, -24.0f, -24.0f, -24.0f},
     1.0f,
     {0.0f, 0.0f, 0.25f, 0.7f},
     {{2, Src::Lfo1, Dst::VowelX, 0.5f}, {3, Src::Lfo2, Dst::FormantShift, 0.3f}}},
};

// The array takes its size from the rows, so a row added or lost without a matching change to the
// preset count stops the build here. Only the number is compared; the order of the rows has to be
// kept by hand.
static_assert(std::size(kRows) == params::factory_preset_count);

// Lays one row over Init. The result is complete but still has Init's grain, vibrato, LFO and gain
// values, which `apply_voicing` replaces afterwards for all presets but the first.
constexpr PresetRecord make_record(const BankRow& row) {
    // Starting from the full copy is what gives each preset the amplitude route in slot 1 and a
    // defined value in each field the row does not have.
    PresetRecord r = kInit;
    // The cast keeps only the low eight bits, so the enumerators of model and table have to stay
    // within 0..255.
    r.model = static_cast<std::uint8_t>(row.model);
    r.vowel_table = static_cast<std::uint8_t>(row.table);
    r.vowel_x = row.vowel_x;
    r.vowel_y = row.vowel_y;
    r.octave = row.octave;
    // The amplitude envelope, formant levels and spread belong to the row; `apply_voicing` does
    // not touch them again.
    r.amp_env = row.amp_env;
    r.formant_db = row.formant_db;
    r.spread = row.spread;
    // Only the mixes are written here. The other effect settings are still the defaults from Init,
    // and the mixes set now decide which of them the voicing may replace.
    r.fx.dist_mix = row.mixes.distortion;
    r.fx.chorus_mix = row.mixes.chorus;
    r.fx.delay_mix = row.mixes.delay;
    r.fx.reverb_mix = row.mixes.reverb;
    // Visits all three places, used or not. If two routes of a row name the same slot, the later
    // one wins.
    for (const Route& route : row.routes) {
        // Passes over the unused places with slot 0, keeps slot 1 for the amplitude route and
        // stays inside the array at the upper end. A route given slot 1 would be dropped without a
        // message.
        if (route.slot >= 2 && route.slot <= kPresetModSlots) {
            // Slot n is element n - 1, and the fields change order. For Vowel Morph, {7, Lfo2,
            // VowelY, 0.3} becomes {0.3, VowelY, Lfo2} in element 6. The whole slot is replaced,
            // including the source that Init had named there.
            r.mods[route.slot - 1] = {route.amount, byte(route.destination), byte(route.source)};
        }
    }
    return r;
}

// The open values of a sound: its voicing, and the settings of only the effects it uses.
constexpr void apply_voicing(PresetRecord& r, const Voicing& v, float gain_db) {
    // Writes only fields that the row left at Init's values, apart from the effect settings below,
    // which depend on the row's mixes. It therefore has to run after `make_record`: a later copy
    // of Init would wipe out all of it.
    r.rise = v.grain.rise;
    r.grain_decay = v.grain.decay;
    r.length = v.grain.length;
    // Replaces Init's zeros with the voicing's own formant frequencies; the matching levels were
    // already set from the row.
    r.formant_freq = v.formant_hz;
    r.vib_rate = v.vibrato.rate;
    r.vib_depth = v.vibrato.depth;
    r.jitter = v.jitter;
    r.breath = v.breath;
    r.glide = v.glide;
    // Used by the rows' Env 2 routes, so a change in the voicing also alters how those routes
    // move. In Wah Bass, for example, this envelope drives vowel Y by 0.6 and vowel X by -0.3.
    r.mod_env = v.mod_env;
    // Each LFO gets its rate and shape only. Delay and sync stay at Init's 0, so the rate given
    // here is the one that counts.
    r.lfo1_rate = v.lfo1.rate;
    r.lfo1_shape = static_cast<std::uint8_t>(v.lfo1.shape);
    r.lfo2_rate = v.lfo2.rate;
    r.lfo2_shape = static_cast<std::uint8_t>(v.lfo2.shape);
    r.width = v.width;
    // The gain arrives as its own argument because the voicing table keeps the gains in an array
    // beside the voicings, under the same index.
    r.gain_db = gain_db;
    auto& fx = r.fx;
    // Tests the mix that `make_record` took from the row. Dalek has the mixes 0.3, 0, 0, 0: it
    // gets drive and tone from its voicing, while chorus, delay and reverb keep the default
    // settings. A voicing's values for an effect with mix 0 have no influence on the record.
    if (fx.dist_mix > 0.0f) {
        fx.dist_drive = v.fx.distortion.drive;
        fx.dist_tone = v.fx.distortion.tone;
    }
    // Bass Choir passes this test with 0.5. Soprano Ee, with chorus 0, keeps the default rate and
    // depth.
    if (fx.chorus_mix > 0.0f) {
        fx.chorus_rate = v.fx.chorus.rate;
        fx.chorus_depth = v.fx.chorus.depth;
    }
    // Raising a row's delay mix from 0 also brings the voicing's time and feedback into use, so
    // look at both tables when changing it.
    if (fx.delay_mix > 0.0f) {
        fx.delay_time = v.fx.delay.time;
        fx.delay_feedback = v.fx.delay.feedback;
    }
    // VOSIM Robot has all four mixes at 0, so it fails this test like the three before and keeps
    // the default effect settings throughout.
    if (fx.reverb_mix > 0.0f) {
        fx.reverb_size = v.fx.reverb.size;
        fx.reverb_damp = v.fx.reverb.damp;
        fx.reverb_width = v.fx.reverb.width;
    }
}

// Joins the rows and the voicing table by index. Being `constexpr`, it can run wholly in the
// compiler, which lets `kBank` and the assertion below use its result.
constexpr std::array<PresetRecord, params::factory_preset_count> make_bank() {
    std::array<PresetRecord, params::factory_preset_count> bank{};
    for (std::size_t i = 0; i < bank.size(); ++i) {
        // Has to come first, since it overwrites the whole element. For index 1, Tenor Drone, it
        // sets chorus 0.2 and reverb 0.35; the next step then takes the settings of just these two
        // effects from voicing 1.
        bank[i] = make_record(kRows[i]);
        // Init is the parameters' defaults and keeps its own values.
        if (i != 0) apply_voicing(bank[i], kFactoryVoicings.voicing[i], kFactoryVoicings.gain_db[i]);
    }
    return bank;
}

// The finished bank is a constant, so no start-up code builds it and no initialisation order
// matters. The compiler also rejects an index beyond the end of a table while it evaluates this
// line, so a voicing table that is too short shows up as a build error.
constexpr std::array<PresetRecord, params::factory_preset_count> kBank = make_bank();

// Checks the way from `kInit` through `init_row` and `make_record` and back. It fails if a value
// read into row 0 ends up in another field or gets lost, or if row 0 is given values of its own.
static_assert(kBank[0] == kInit);

}  // namespace

// The reference points to a constant with static storage, so it stays valid for the whole run and
// can be kept. To change the sound, copy the record first.
const PresetRecord& init_preset_record() { return kInit; }

// Returns a copy that the caller may edit without touching the bank.
// `factory_preset_with_default_mods` relies on this when it adds the default routes in place; a
// record taken directly from here does not have them.
PresetRecord factory_preset_record(params::FactoryPreset preset) {
    // The conversion to an unsigned type lets one comparison below cover both ends: a negative
    // value would turn into a very large index.
    const auto index = static_cast<std::size_t>(preset);
    // With rows 0 to 99, a value of 100 or more yields Init instead of reading past the end. The
    // caller gets no sign of the fallback.
    return index < kBank.size() ? kBank[index] : kInit;
}

}  // namespace dorvik::presets
