#pragma once
// The global definition table: whether a numbered definition applies to the player's country.
// Its built-in list holds no definition, so IsDefined answers false for every key.

#include <cstdint>
#include <memory>
#include <string_view>

class IGlobalDefine {
public:
    virtual ~IGlobalDefine() = default;
    virtual int32_t GetCountry() = 0;
    virtual bool IsDefined(int32_t key) = 0;
    virtual void Trace(std::string_view text) = 0;
};

class CGlobalDefine : public IGlobalDefine {
public:
    static constexpr int kValueCount = 8;
    static constexpr int32_t kEndOfValues = -100;

    CGlobalDefine();

    // The language of [LOGIN] LANGUAGE.
    int32_t GetCountry() override;
    // True when `key` is the entry's key and one of its values before the end mark is the
    // language.
    bool IsDefined(int32_t key) override;
    void Trace(std::string_view text) override;

private:
    bool m_bHasEntry = false;
    int32_t m_nCount = 0;  // values equal to the language when the table was built
    int32_t m_nKey = -1;
    int32_t m_Values[kValueCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// The one table of the running program: created by the game's start-up, deleted at shutdown,
// read by the request senders.
extern std::unique_ptr<IGlobalDefine> g_pGlobalDefine;
