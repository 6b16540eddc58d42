/*
 * Runs the host to completion and turns what it leaves behind into values that tests can compare.
 * run_host waits for the child before it opens either capture file, so both are complete when
 * drain reads them, and its TempDir deletes them on return. read_bytes and read_wav load files
 * that a run was told to write, so they belong after it. A missing file gives an empty result from
 * either, not an exception, and the caller has to check for that.
 */
#include "kavri/integration/host_runner.h"

#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace kavri::integration {
namespace {

// Takes over `fd` and closes it. End of file and a read error end the loop alike, so the -1 of a
// failed open yields an empty string.
std::string drain(int fd) {
    std::string text;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n <= 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

}  // namespace

HostRun run_host(const std::vector<std::string>& args) {
    // stdout and stderr go to files so neither pipe can fill up and stall the child.
    TempDir dir;
    const std::string out_path = dir.file("out");
    const std::string err_path = dir.file("err");
    std::vector<std::string> argv_storage{KAVRI_HOST_PATH};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argv_storage, which must be complete by now and stay unchanged
    // until the spawn.
    for (std::string& a : argv_storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    HostRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        run.err = "could not start kavri-host";
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = drain(open(out_path.c_str(), O_RDONLY));
    run.err = drain(open(err_path.c_str(), O_RDONLY));
    return run;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kavri-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so `pattern` then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<unsigned char> read_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

StereoWav read_wav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    StereoWav wav;
    if (file == nullptr || info.channels != 2) {
        if (file != nullptr) sf_close(file);
        return wav;
    }
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * 2);
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    wav.rate = info.samplerate;
    // Samples are interleaved: frame 3 has its left at 6 and its right at 7. Counting to `got`
    // leaves out frames that a short read did not deliver.
    for (sf_count_t i = 0; i < got; ++i) {
        wav.left.push_back(frames[static_cast<std::size_t>(2 * i)]);
        wav.right.push_back(frames[static_cast<std::size_t>(2 * i + 1)]);
    }
    return wav;
}

}  // namespace kavri::integration
