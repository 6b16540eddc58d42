// kavri-host: a small, strict command-line CLAP and VST3 host for Kavri's tests and demo.
//
//   kavri-host info PLUGIN [--json]
//   kavri-host render PLUGIN --out FILE.wav [--rate HZ] [--block N] [--seconds S] [--tempo BPM]
//                     [--note START:KEY:VEL:LEN]... [--midi FILE] [--set PARAM=VALUE]...
//                     [--automate PARAM@SECONDS=VALUE]... [--state FILE] [--preset NAME]
//                     [--event on|off|choke@SECONDS:KEY:VELOCITY]... [--raw-set PARAM@SECONDS=NUMBER]...
//                     [--load FILE@SECONDS]... [--audio-thread]
//   kavri-host state save PLUGIN FILE [--preset NAME] [--set PARAM=VALUE]... [--chunk N]
//   kavri-host state load PLUGIN FILE [--chunk N] [--resave FILE]
//   kavri-host gui PLUGIN [--size WxH] [--screenshot FILE [--after MS]] [--preset NAME] [--set PARAM=VALUE]...
//   kavri-host bank [--json]
//   kavri-host --help
//
// PLUGIN is a .clap module or a .vst3 bundle. NAME is a factory preset's name, id or index, applied as the editor
// applies it, from the factory bank compiled into this host (a plug-in cannot be asked for its own sound by index);
// --set values go on top. PARAM is a parameter's string id, its host number or its name; VALUE is a value
// text that the plug-in parses. Exit status: 0 success, 1 bad usage or input, 2 the plug-in failed or misbehaved.
#include "tools/kavri-host/bank_command.h"
#include "tools/kavri-host/commands.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "bank") return kavri_host::command_bank(args);
    return kavri_host::run_command(args);
}
