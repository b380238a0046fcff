#pragma once

// The boards' page and its data for other sites: one HTML file that needs nothing else
// (no script, no font or style from elsewhere), drawn in the colours of the door's ANSI
// boards, and the same boards as JSON. Names are code page 437 text: both show them as
// Unicode, escaped so that a name is never markup.

#include <string>
#include <string_view>

#include "web/web_boards.h"

namespace craps {

inline constexpr const char* kWebPageFile = "index.html";
inline constexpr const char* kWebDataFile = "scores.json";

// Code page 437 text as UTF-8 with the five characters HTML gives a meaning escaped
// (& < > " ').
std::string HtmlText(std::string_view cp437);
// Code page 437 text as a JSON string, quotes included; < > & escaped as well, so that
// the data can stand inside a page.
std::string JsonText(std::string_view cp437);

std::string WebPage(const WebBoards& boards);
std::string WebData(const WebBoards& boards);

}  // namespace craps
