// Runs kavri-host as a child process and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace kavri::integration {

struct HostRun {
    int status = -1;  // the exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs `kavri-host ARGS...` with no shell in between.
[[nodiscard]] HostRun run_host(const std::vector<std::string>& args);

// A fresh directory under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

[[nodiscard]] std::vector<unsigned char> read_bytes(const std::string& path);

struct StereoWav {
    int rate = 0;
    std::vector<float> left;
    std::vector<float> right;
};
[[nodiscard]] StereoWav read_wav(const std::string& path);

}  // namespace kavri::integration
