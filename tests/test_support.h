#pragma once
// Small helpers shared by the core tests: a private temporary folder, whole-file reads and
// writes of raw bytes.

#include "data/handoff_files.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace tavrelo::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string readBytes(const std::filesystem::path& file);

// A text DXF drawing written as binary DXF: each group's code in two bytes (or, with
// `oneByteCodes`, in one as R12 writes them), its value as the group code says (a text and a
// zero byte, an 8-byte number, a whole number of 2, 4 or 8 bytes, a flag byte, a chunk of hex
// bytes after its length), numbers read from their text. A drawing that binary DXF cannot hold
// as it stands (a code no group has, a number that does not read, a whole number beyond its
// size; with codes of one byte, a first group other than 0 or 999, which tell their width) throws
// std::invalid_argument.
std::string binaryTwin(const std::string& text, bool oneByteCodes = false);
// A binary DXF drawing written as text (LF line ends, numbers in their shortest form); one that
// does not read to its end, or whose texts span lines, throws std::invalid_argument.
std::string textTwin(const std::string& binary);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// The names of the files in a folder, sorted.
std::string listFolder(const std::filesystem::path& folder);

// A hand-off folder inside `folder`, with file000.tmp naming `coordinateFile`.
HandoffFiles handoffFor(const TempFolder& folder, const std::filesystem::path& coordinateFile);

// What is wrong with a failure message for an error box, or "" when nothing is: it must be
// valid UTF-8, end with a full stop (so nothing cut it short) and hold at most 1000 bytes.
std::string messageFault(const std::string& message);

// Every file, folder and link under `folder` (by relative path) with the bytes of each file,
// to tell whether a step left a folder exactly as it was.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder);

// Runs `step` in a child process, after `prepare` there, and tells how it ended: "done",
// "failure: " and the Failure's message, "exception: " and another exception's, or the
// signal that ended it. `prepare` may end the child with _exit(kCannotPrepare).
std::string outcomeInChild(const std::function<void()>& prepare, const std::function<void()>& step);
inline constexpr int kCannotPrepare = 77;
inline constexpr const char* kNotPrepared = "not prepared";

}  // namespace tavrelo::test
