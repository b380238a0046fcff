#pragma once

// The prompts a visit of the built door waits at, each by the text that ends it, for the
// end-to-end tests that answer them.

#include <cstddef>
#include <string>
#include <vector>

namespace craps::testing {

enum Prompt : std::size_t { kAnsiQuestion, kPressEnter, kMenu, kBet, kCover };
inline const std::vector<std::string> kPrompts = {"Do you wish to use ANSI graphics? (Y/N): ", " to continue <--",
                                                  "Enter Choice: ", " to Quit > ", "Do you cover? (y/N): "};
inline const char* const kPromptNames[] = {"the ANSI question", "press ENTER", "the main menu", "the bet prompt",
                                           "the side bet"};

// The longest pause of the door is 2.5 seconds; a slow build gets many times that.
inline constexpr double kStepSeconds = 30;

}  // namespace craps::testing
