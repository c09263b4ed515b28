#pragma once
// The one logger. Lines carry a level and a fixed text whose "{0}", "{1}"... placeholders are
// filled from the arguments; an argument is never read as a format, so outside strings (peer
// names, file contents) cannot change what a line says. Tests capture lines with LogCapture.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

enum class LogLevel { kInfo, kWarning, kError };

// "info", "warning" or "error".
const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

// One argument turned into text; implicit so that Log::Info("...", name, 3, 0.5f) reads naturally.
class LogArg {
 public:
  LogArg(std::string_view s) : text_(s) {}
  LogArg(const std::string& s) : text_(s) {}
  LogArg(const char* s) : text_(s ? s : "(null)") {}
  LogArg(bool b) : text_(b ? "true" : "false") {}
  LogArg(char c) : text_(1, c) {}
  LogArg(int v) : text_(std::to_string(v)) {}
  LogArg(long v) : text_(std::to_string(v)) {}
  LogArg(long long v) : text_(std::to_string(v)) {}
  LogArg(unsigned v) : text_(std::to_string(v)) {}
  LogArg(unsigned long v) : text_(std::to_string(v)) {}
  LogArg(unsigned long long v) : text_(std::to_string(v)) {}
  LogArg(float v);
  LogArg(double v);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

class Log {
 public:
  template <typename... Args>
  static void Info(std::string_view format, const Args&... args) {
    Write(LogLevel::kInfo, format, {LogArg(args)...});
  }
  template <typename... Args>
  static void Warning(std::string_view format, const Args&... args) {
    Write(LogLevel::kWarning, format, {LogArg(args)...});
  }
  template <typename... Args>
  static void Error(std::string_view format, const Args&... args) {
    Write(LogLevel::kError, format, {LogArg(args)...});
  }

  // Replaces "{N}" with argument N; "{{" and "}}" stand for braces; an unknown index stays as is.
  static std::string Format(std::string_view format, const std::vector<LogArg>& args);
  static void Write(LogLevel level, std::string_view format, const std::vector<LogArg>& args);

  // Lines below this level are dropped before they reach the console or a capture.
  static void SetMinLevel(LogLevel level);
  // Console output on or off (captures still see every line); tests and benchmarks turn it off.
  static void SetConsole(bool on);
};

// Records every line written while it lives (main thread only). Captures nest: each sees all
// lines. With `quiet`, the console stays silent while the capture lives.
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  // Number of captured lines containing `needle` (any level when level is omitted).
  size_t Count(std::string_view needle) const;
  size_t Count(std::string_view needle, LogLevel level) const;
  bool Contains(std::string_view needle) const { return Count(needle) > 0; }
  size_t CountLevel(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  bool quiet_;
};

}  // namespace kestrel
