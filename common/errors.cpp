/*
 * Turns failure codes, file names and the machine's reasons into the wording of messages, and
 * appends lines to the error log. CannotBeRead and Failure both take their words from ErrorMessage
 * and fall back to the bare number where it has none. Nothing here keeps state between calls.
 */
#include "common/errors.h"

#include "common/door.h"
#include "platform/ascii_text.h"

namespace craps {

std::string OneLine(const std::string& text) { return ControlsReplaced(text, ' '); }

std::string InLine(std::string reason) {
    if (!reason.empty()) reason[0] = LowerCase(reason[0]);
    return reason;
}

std::string ErrorMessage(int code) {
    switch (code) {
    case error::kFileNotFound: return "File not found";
    case error::kPermissionDenied: return "Permission denied";
    case error::kBadFileNameOrNumber: return "BAD FILE NAME OR NUMBER";
    case error::kBadFileName: return "Bad file name specified";
    case error::kBadRecordNumber: return "Bad record number";
    // Callers test for this empty text, so a code without words still shows as its number.
    default: return {};
    }
}

std::string FileProblem(Files& files, const DoorFile& file, const std::string& problem) {
    std::string kind = (file.kept ? files.Kept() : files).KindOf(file.name);
    std::string named = file.what + " " + file.name + (kind.empty() ? "" : " (" + kind + ", not a file)");
    // This return also guards front() below, which needs a text that is not empty.
    if (problem.empty()) return named;
    return named + (problem.front() == ':' ? "" : " ") + problem;
}

std::string CannotBeRead(int code, const std::string& reason) {
    if (!reason.empty()) return "cannot be read: " + InLine(reason);
    std::string message = ErrorMessage(code);
    return "cannot be read" + (message.empty() ? " (error " + std::to_string(code) + ")" : ": " + message);
}

std::string EndsBeforeLine(std::size_t lines, std::size_t needed) {
    return "ends before line " + std::to_string(lines + 1) + " (it needs " + std::to_string(needed) + " lines)";
}

std::string Failure(int code, const std::string& what) {
    std::string reason = ErrorMessage(code);
    return what + " failed (error " + std::to_string(code) + (reason.empty() ? "" : ", " + reason) + ")";
}

int AppendToErrorLog(Files& files, const std::string& text) {
    // Only the text is flattened, before the CR LF is added, so a line end inside it cannot start
    // a second entry.
    return files.Kept().Append(kErrorLog, std::string(kProgramTitle) + ": " + OneLine(text) + "\r\n");
}

}  // namespace craps
