#pragma once
// The chat line of a skill that a new level opens: the name as <s> of message 493.

void AnnounceSkillInChat(const char* skillName);
