#pragma once
// The point shop's try-on figures: a copy of the own character's look that goods are put on,
// and a companion model for the companion goods, both turned about the vertical axis by the
// player.

#include <cstdint>
#include <memory>

class CCharacter;
class CMonster;
struct ITEM_SELL_INFO;

class CPointShopPreview {
public:
    // Turning: still, one way, the other way, back to the start pose.
    enum Turn { kStill, kTurnLeft, kTurnRight, kTurnReset };
    static constexpr float kDegreesPerSecond = 50.0f;
    static constexpr uint16_t kCompanionBase = 4000;

    CPointShopPreview();
    ~CPointShopPreview();
    CPointShopPreview(const CPointShopPreview&) = delete;
    CPointShopPreview& operator=(const CPointShopPreview&) = delete;

    // The figure takes the own character's current look and equipment again, without costume
    // and cloak; nothing without an own character.
    void ResetFigure();
    // The companion becomes the one of the equipped companion item (none without one).
    void ResetCompanion();
    // Puts the goods' items on the figure, or on the companions' tab the first equippable one's
    // model on the companion. True when something changed.
    bool TryOn(const ITEM_SELL_INFO& goods, bool companions);

    void SetTurn(int32_t turn);
    // Advances the turning by the frame time and the companion's animation.
    void Step(float seconds);
    // Draws the companion or the figure in the window at x.
    void Render(int32_t windowX, int32_t windowY, bool companion);

    CCharacter* Figure() const { return m_pFigure.get(); }
    CMonster* Companion() const { return m_pCompanion.get(); }
    int32_t m_nTurn = kStill;
    float m_fAngle = 0.0f;  // degrees

private:
    void LoadCompanion(uint16_t monsterId);

    std::unique_ptr<CCharacter> m_pFigure;
    std::unique_ptr<CMonster> m_pCompanion;
};
