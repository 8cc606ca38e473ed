#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/RunOptions.h"
#include "platform/engine/Engine.h"

namespace app {

// One file a run writes (--report, --events, --trace), or standard output
// when its path is "-". Nothing is created or truncated before Open, which
// the run calls only once every option and input has been accepted, so a
// refused run leaves existing files as they were. A write that fails (a full
// disk, /dev/full) is remembered with the system's reason and later output is
// dropped; the run ends with kOutputFailedExit.
class OutputFile {
  public:
    // `standardOut` is where "-" writes: the stream of the run's log lines, so
    // the two keep their order.
    OutputFile(std::string option, std::string path, std::ostream& standardOut);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& option() const { return option_; }
    const std::string& path() const { return path_; }
    bool toStandardOut() const { return path_ == "-"; }

    // Creates or truncates the file. False with a reason when it cannot.
    bool Open(std::string* error);
    // Valid from the start: what is written before Open waits for it. A
    // flush writes through to the file.
    std::ostream& stream();
    // Writes out what is buffered and closes the file; false when any write
    // of this output failed.
    bool Close();
    // Empty while every write went through; else "--events FILE: REASON".
    std::string problem() const;

  private:
    class Buffer;
    std::string option_;
    std::string path_;
    std::ostream& standardOut_;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> file_;
};

// The exit code of a run whose output could not be written completely.
inline constexpr int kOutputFailedExit = 4;

// Empty when every output of the run can be written: its folder exists, it
// is not a folder itself, the place is writable, no two outputs share a file
// and none is a file the run reads or keeps (scenario, device, remote
// configuration, ad market, the assets, the baked nav mesh shipped or
// cached, the data folder's store with its -wal, -shm and -journal, and its
// lock). Files that exist are compared by device and inode, the others by
// their place with every link followed, so one the run is yet to create is
// covered too. Else why not, naming the option. Touches nothing.
std::string CheckOutputs(const RunOptions& options);

// The run's outputs other than the report, for the setup hooks that attach
// their writers: opened by the run before frame 0, closed after the last.
class RunOutputs : public engine::EngineService {
  public:
    explicit RunOutputs(engine::Engine&) {}
    // Null when the run has no such output (the option was empty).
    OutputFile* Find(const std::string& option);
    void Add(OutputFile* file) { files_.push_back(file); }

  private:
    std::vector<OutputFile*> files_;
};

}  // namespace app
