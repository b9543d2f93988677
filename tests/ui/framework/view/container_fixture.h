// Containers built in code for the manager's tests: windows and scenes whose hooks write to one
// shared log ("win show", "win activate", "win draw", ...), and a fixture that starts each test
// with a fresh manager and the program-wide transition timer as at start-up.
#pragma once

#include <string>
#include <vector>

#include "tests/ui/framework/view/view_fixture.h"
#include "ui/framework/view/ui_transition.h"
#include "ui/framework/view/ui_view_container.h"

namespace view_test {

using Log = std::vector<std::string>;

class TestContainer : public CUI_ViewContainer {
public:
    TestContainer(std::string name, Log* log, int32_t mode = kContainerWindow,
                  UI_RECT area = UI_RECT{0, 0, 100, 100})
        : name_(std::move(name)), log_(log), mode_(mode), area_(area) {}
    ~TestContainer() override {
        if (deletions_ != nullptr) {
            ++*deletions_;
        }
    }

    // The root, named "<name>.root", is built when the manager first loads the container.
    void Load() override {
        Note("load");
        if (RootView() == nullptr) {
            TakeRoot(new CUI_View(area_, UI_UV{}, (name_ + ".root").c_str()), name_.c_str(), mode_);
        }
    }
    CUI_View* BindViews() override {
        Note("bind");
        return RootView();
    }
    void OnActivate() override { Note("activate"); }
    void OnDeactivate() override { Note("deactivate"); }
    // The flag as it stands when the hook runs.
    void OnShow() override { Note("show " + std::to_string(m_bVisible)); }
    void OnHide() override { Note("hide " + std::to_string(m_bVisible)); }
    uint8_t IsBlocking() override { return blocking_; }
    uint8_t Draw(CUI_Renderer* renderer) override {
        const uint8_t drawn = CUI_ViewContainer::Draw(renderer);
        if (drawn != 0) {
            Note("draw");
        }
        return drawn;
    }

    // A child view of the root, for hit tests and hover.
    CUI_View* AddView(const char* name, UI_RECT area) {
        auto* view = new CUI_View(area, UI_UV{}, name);
        RootView()->AddChild(view, 0);
        return view;
    }

    int* deletions_ = nullptr;
    uint8_t blocking_ = 0;

private:
    void Note(const std::string& what) {
        if (log_ != nullptr) {
            log_->push_back(name_ + " " + what);
        }
    }

    std::string name_;
    Log* log_;
    int32_t mode_;
    UI_RECT area_;
};

class ContainerTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        UITransition::ResetTimerForTests();
    }
    void TearDown() override {
        UI_Manager::DestroyInstance();
        UITransition::ResetTimerForTests();
        ViewTest::TearDown();
    }

    // A scene made current and its switch run to the end (two frames with the mouse at rest).
    TestContainer* EnterScene(const char* name, UI_RECT area = UI_RECT{0, 0, 800, 600}) {
        auto* scene = new TestContainer(name, &log_, kContainerScene, area);
        Manager().ChangeScene(scene);
        mouse_.Frame(-100, -100);
        Manager().ProcessInput();
        Manager().ProcessInput();
        return scene;
    }
    TestContainer* AddWindow(const char* name, UI_RECT area = UI_RECT{0, 0, 100, 100}) {
        return static_cast<TestContainer*>(
            Manager().AddContainer(new TestContainer(name, &log_, kContainerWindow, area)));
    }
    // The names of the containers in layer 0 of the current scene, front to back.
    std::vector<std::string> LayerZero() {
        std::vector<std::string> names;
        const UI_Manager::LayerMap* layers = Manager().SceneLayers(Manager().CurrentScene());
        if (layers != nullptr && layers->count(0) != 0) {
            for (const CUI_ViewContainer* c : layers->at(0)) {
                names.emplace_back(c->Name());
            }
        }
        return names;
    }
    // One frame of the manager: input at the mouse, then the draw pass.
    uint8_t Frame(int32_t x, int32_t y, int32_t left = kButtonUp, int32_t right = kButtonUp) {
        mouse_.Frame(x, y, left, right);
        const uint8_t taken = Manager().ProcessInput();
        Manager().Draw();
        return taken;
    }

    Log log_;
};

}  // namespace view_test
