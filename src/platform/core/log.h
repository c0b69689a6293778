// Info and error lines to stderr and, once opened, a log file. Tests and the automation
// driver read the lines back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sk {

namespace Log {
void Info(std::string_view line);
void Error(std::string_view line);
/// Logs `line` as an error only the first time `key` is seen, for bad data met every frame.
void ErrorOnce(std::string_view key, std::string_view line);
/// Also write lines to this file (appending).
void OpenFile(const std::string& path);
/// Stop writing to the log file (a run that ends inside a longer-lived process).
void CloseFile();
/// Lines logged since the last call, oldest first.
std::vector<std::string> TakeRecent();
/// Every line kept since start or the last Clear (tests).
const std::vector<std::string>& All();
void Clear();
/// Silence stderr (tests that expect errors); lines are still recorded.
void SetQuiet(bool quiet);
}  // namespace Log

}  // namespace sk
