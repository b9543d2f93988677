#pragma once
// CUI_CheckBox: a box that a click turns on and off. Its mark is a child view shown while the
// box is on; a value listener hears every change. The box draws its children only, never an
// image of its own.

#include <cstdint>

#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_view.h"

class CUI_CheckBox;

// Told of every change of a check box's value.
class CUI_CheckBoxValueListener : public virtual CUI_LIstener {
public:
    virtual void OnCheckChanged(CUI_CheckBox* box, int32_t value) {
        (void)box;
        (void)value;
    }
};

// The box's own mouse listener: a click toggles the box.
class CUI_CheckBoxMouseListener_Base : public CUI_MouseEventListener {
public:
    explicit CUI_CheckBoxMouseListener_Base(CUI_CheckBox* box) : m_pCheckBox(box) {}
    int32_t OnClick(CUI_View* view) override;

    CUI_CheckBox* m_pCheckBox;
};

class CUI_CheckBox : public CUI_View {
public:
    // The mark fills the box and shows the image directory/file (none when either is null).
    CUI_CheckBox(const UI_RECT& area, const UI_UV& present = UI_UV{},
                 const char* markDirectory = nullptr, const char* markFile = nullptr);
    ~CUI_CheckBox() override;

    // The children only.
    void Draw(CUI_Renderer* renderer, float depth) override;

    // Nothing when unchanged; otherwise shows or hides the mark and tells the listener.
    void SetChecked(int32_t value);
    int32_t IsChecked() const { return m_bOn; }
    void SetValueListener(CUI_CheckBoxValueListener* listener);

    CUI_View* Mark() const { return m_pMark; }
    CUI_CheckBoxValueListener* ValueListener() const { return m_pValueListener; }

private:
    CUI_View* m_pMark = nullptr;
    int32_t m_bOn = 0;
    // The box's own mouse listener, held so that it forgets the box when the box goes.
    CUI_CheckBoxMouseListener_Base* m_pOwnListener = nullptr;
    CUI_CheckBoxValueListener* m_pValueListener = nullptr;
};
