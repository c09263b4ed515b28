/*
 * Turns log calls into lines and passes them to the live captures and the console. Write builds
 * the text first, then takes the mutex in the shared state, drops lines below the minimum level,
 * copies the line into each registered capture and prints it unless the console is silenced.
 * Captures register their own address when constructed and take it out when destroyed, under that
 * same mutex.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>

namespace kestrel {
namespace {

struct LogState {
  std::mutex mutex;
  LogLevel min_level = LogLevel::kInfo;
  bool console = true;
  std::vector<LogCapture*> captures;
  // A count and not a flag, so quiet captures can nest: with two alive, ending one leaves 1 and
  // the console stays silent.
  int quiet_captures = 0;
};

LogState& State() {
  static LogState state;
  return state;
}

template <typename T>
std::string ShortestText(T v) {
  char buf[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same value. It
  // writes no terminator, so the length comes from result.ptr.
  auto result = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, result.ptr);
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::kInfo:
      return "info";
    case LogLevel::kWarning:
      return "warning";
    case LogLevel::kError:
      return "error";
  }
  return "info";
}

LogArg::LogArg(float v) : text_(ShortestText(v)) {}
LogArg::LogArg(double v) : text_(ShortestText(v)) {}

std::string Log::Format(std::string_view format, const std::vector<LogArg>& args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A doubled brace gives one brace and skips its twin, so "{{0}}" comes out as "{0}" and is not
    // replaced.
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      size_t close = format.find('}', i + 1);
      if (close != std::string_view::npos && close > i + 1) {
        size_t index = 0;
        auto digits = format.substr(i + 1, close - i - 1);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The whole text between the braces must be a number below the argument count. With two
        // arguments "{1}" is replaced, while "{2}" and "{1x}" are copied as they stand.
        if (ec == std::errc() && end == digits.data() + digits.size() && index < args.size()) {
          out += args[index].Text();
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

void Log::Write(LogLevel level, std::string_view format, const std::vector<LogArg>& args) {
  LogState& state = State();
  // Formatted even for a line that is dropped below, because min_level may only be read under the
  // lock.
  std::string text = Format(format, args);
  std::lock_guard lock(state.mutex);
  if (level < state.min_level) {
    return;
  }
  for (LogCapture* capture : state.captures) {
    capture->lines_.push_back({level, text});
  }
  if (state.console && state.quiet_captures == 0) {
    std::FILE* stream = level == LogLevel::kInfo ? stdout : stderr;
    std::fprintf(stream, "[%s] %s\n", LogLevelName(level), text.c_str());
    std::fflush(stream);
  }
}

void Log::SetMinLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().min_level = level;
}

void Log::SetConsole(bool on) {
  std::lock_guard lock(State().mutex);
  State().console = on;
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
  std::lock_guard lock(State().mutex);
  State().captures.push_back(this);
  if (quiet_) {
    ++State().quiet_captures;
  }
}

LogCapture::~LogCapture() {
  std::lock_guard lock(State().mutex);
  auto& captures = State().captures;
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
  if (quiet_) {
    --State().quiet_captures;
  }
}

size_t LogCapture::Count(std::string_view needle) const {
  // An empty needle is found at position 0 of any text, so it counts every line.
  return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.text.find(needle) != std::string::npos;
  }));
}

size_t LogCapture::Count(std::string_view needle, LogLevel level) const {
  return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(needle) != std::string::npos;
  }));
}

size_t LogCapture::CountLevel(LogLevel level) const {
  return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                           [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace kestrel
