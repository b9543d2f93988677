#pragma once
// The duel between two characters and the guild challenge, which run without a window: the server
// names a centre on the ground, the client marks it with an effect, counts six seconds down in
// the chat log, plays the versus music, warns a player who strays more than 35 units from the
// centre, and reports the outcome. Their values live in the game state (CGameData::m_Duel); the
// handlers start and settle the fights, the world steps them every frame and draws their effects,
// and a character's death message settles a duel. Main thread only.

#include <cstdint>
#include <list>
#include <memory>

class CParticleSystem;

// The centre at (x, z) on the ground under it, raised onto a roof or floor piece found by a
// short segment down from 2 above the player's height.
void SetDuelCentre(float x, float z);
// The effects at the centre: effect 0 of "Guild.EFT" (guild) or "Duel.EFT", one particle system
// per entry; a file that does not load leaves none.
void LoadDuelEffects(bool guild);
void UpdateDuelEffects();
void RenderDuelEffects();
const std::list<std::unique_ptr<CParticleSystem>>& DuelEffects();
// Every system deleted (a fight's end); with the effect file released too (a new start).
void EmptyDuelEffects();
void ClearDuelEffects();

// The duel: the start answer's centre, the per-frame step, the end, and the death message that
// settles the death answer's result.
void StartDuel(float x, float z);
void UpdateDuel();
void EndDuel();
void OnDuelDeathMessage();

// The guild challenge against a guild at a centre; the per-frame step with its queued outcomes;
// the end; an outcome code to show; the result the handler stored.
void StartChallenge(uint32_t guildId, float x, float z);
void UpdateChallenge();
void EndChallenge();
void QueueChallengeOutcome(uint8_t code);
void OnChallengeResult();
