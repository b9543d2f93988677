// A world for arrows and meteor showers that keeps players, monsters and a ground of the test's
// choosing and writes one line for every call it hears.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "effect/effect_world.h"

namespace world_test {

// Answers an effect system's questions from maps a test fills and turns each order it gives into a
// line of text. Lookups and ground heights are read from the public members at the moment of the
// call and leave no line, while hits, attachments, spawned effects, shakes and sounds append to
// one log in the order they arrive. Number, Point and Hit fix how values look in that text, so a
// test compares whole strings or picks a group of them with Lines. Nothing here empties the log,
// so a test that checks in stages has to clear it itself.
class FakeEffectWorld : public IEffectWorld {
public:
    std::map<uint32_t, SEffectEntity> players;
    std::map<uint32_t, SEffectEntity> monsters;
    // An entry counts only while the same id is also in players; AttackSpeeds checks both maps.
    std::map<uint32_t, std::pair<uint8_t, uint8_t>> speeds;  // attack speed, weapon speed
    // The default puts the ground at -1000 under every point. A replacement must be callable,
    // since calling an empty std::function throws.
    std::function<float(float x, float z)> ground = [](float, float) { return -1000.0f; };
    std::vector<std::string> log;
    // The exact seconds, kept beside the log because a logged number is rounded to six significant
    // digits.
    std::vector<float> shakes;

    // The lines that start with the prefix.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : log) {
            // rfind with position 0 can match only at the start, so this is a starts-with test. An
            // empty prefix takes every line, and "attach player 2" also takes the lines of player
            // 20, so end an id with a space.
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    static std::string Number(float v) {
        char text[32];
        // %g gives six significant digits without trailing zeros: 10.0f becomes "10", 0.1f becomes
        // "0.1" and 1234567.0f becomes "1.23457e+06". Expected lines must be written in that form.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
        return text;
    }
    static std::string Point(const plat::math::Vec3& p) {
        return "(" + Number(p.x) + " " + Number(p.y) + " " + Number(p.z) + ")";
    }

    bool FindPlayer(uint32_t id, SEffectEntity& out) override {
        // find rather than operator[], which would insert an empty entity and make an unknown id
        // known from then on.
        const auto it = players.find(id);
        if (it == players.end()) {
            return false;
        }
        // Written only on a hit; for an unknown id the caller's entity keeps what it held.
        out = it->second;
        return true;
    }
    bool FindMonster(uint32_t id, SEffectEntity& out) override {
        const auto it = monsters.find(id);
        if (it == monsters.end()) {
            return false;
        }
        out = it->second;
        return true;
    }
    bool AttackSpeeds(uint32_t id, uint8_t& attackSpeed, uint8_t& weaponSpeed) override {
        const auto it = speeds.find(id);
        // Speeds left behind for a player who was erased are not handed out, and neither output is
        // touched then.
        if (it == speeds.end() || players.count(id) == 0) {
            return false;
        }
        attackSpeed = it->second.first;
        weaponSpeed = it->second.second;
        return true;
    }
    void HandPlayerHit(uint32_t attackerId, const SCarriedHit& hit) override {
        log.push_back("player hit " + Hit(attackerId, hit));
    }
    void HandMonsterHit(uint32_t attackerId, const SCarriedHit& hit) override {
        log.push_back("monster hit " + Hit(attackerId, hit));
    }
    void AttachToPlayer(uint32_t id, int row, int effectId) override {
        log.push_back("attach player " + std::to_string(id) + " row " + std::to_string(row) +
                      " id " + std::to_string(effectId));
    }
    void AttachToPlayerByName(uint32_t id, const char* name, int effectId) override {
        // The word "name" here against "row" above shows which of the two ways of attaching was
        // used. The name must not be null, as it is appended to a std::string.
        log.push_back("attach player " + std::to_string(id) + " name " + name + " id " +
                      std::to_string(effectId));
    }
    void AttachToMonster(uint32_t id, int row, int effectId) override {
        log.push_back("attach monster " + std::to_string(id) + " row " + std::to_string(row) +
                      " id " + std::to_string(effectId));
    }
    void AttachToMonsterByName(uint32_t id, const char* name, int effectId) override {
        log.push_back("attach monster " + std::to_string(id) + " name " + name + " id " +
                      std::to_string(effectId));
    }
    void SpawnAreaEffect(uint8_t country, const plat::math::Vec3& point, float radius, int row,
                         int effectId) override {
        // to_string takes the one-byte country as a number, so country 1 reads "1" and not a
        // control character.
        log.push_back("area country " + std::to_string(country) + " at " + Point(point) +
                      " radius " + Number(radius) + " row " + std::to_string(row) + " id " +
                      std::to_string(effectId));
    }
    void SpawnAreaEffectByName(uint8_t country, const plat::math::Vec3& point, float radius,
                               const char* name, int effectId) override {
        log.push_back("area country " + std::to_string(country) + " at " + Point(point) +
                      " radius " + Number(radius) + " name " + name + " id " +
                      std::to_string(effectId));
    }
    void SpawnEffectAt(int row, int effectId, const plat::math::Vec3& position,
                       const plat::math::Vec3& direction, const plat::math::Vec3& up,
                       uint8_t speedClass) override {
        // Position, direction and up are written just as passed, without normalising, so a test
        // sees the caller's own vectors.
        log.push_back("effect row " + std::to_string(row) + " id " + std::to_string(effectId) +
                      " at " + Point(position) + " facing " + Point(direction) + " up " +
                      Point(up) + " class " + std::to_string(speedClass));
    }
    float GroundHeight(float x, float z) override { return ground(x, z); }
    void RaiseCameraShake(float seconds) override {
        shakes.push_back(seconds);
        log.push_back("shake " + Number(seconds));
    }
    void PlaySound(uint32_t group, uint32_t index, const plat::math::Vec3& at,
                   float range) override {
        log.push_back("sound " + std::to_string(group) + " " + std::to_string(index) + " at " +
                      Point(at) + " range " + Number(range));
    }

private:
    static std::string Hit(uint32_t attackerId, const SCarriedHit& hit) {
        // The shared tail of both hit lines; the caller puts "player hit " or "monster hit "
        // before it. The attacker comes first, then type, victim, three values and result, and
        // expected lines must keep that order.
        return std::to_string(attackerId) + " type " + std::to_string(hit.targetType) + " victim " +
               std::to_string(hit.victimId) + " values " + std::to_string(hit.values[0]) + " " +
               std::to_string(hit.values[1]) + " " + std::to_string(hit.values[2]) + " result " +
               std::to_string(hit.result);
    }
};

}  // namespace world_test
