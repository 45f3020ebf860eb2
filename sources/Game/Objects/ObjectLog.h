#pragma once
// One log line of the object layer: what happened, and the object or text it concerns.
#include <string>

void ObjectLog(const char* what, const std::string& detail);

//! One line of the player's progress through a level (a quest's new state, a death, a skill
//! used, a pick-up, a chest opened, the way out), printed as "[Progress] what "detail"": the
//! steps a player sees on the screen, for someone who follows a game from its terminal.
void ProgressLog(const char* what, const std::string& detail);
