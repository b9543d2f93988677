// One frame of the view framework, the input pass and the draw pass, over a tree of 500 views
// five levels deep with a layout on every view, on the record device with recording off;
// against a plain walk that computes each view's screen quad once. The frame should stay
// within ten times the walk.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "bench/archive/ratio_reporter.h"
#include "platform/core/clock.h"
#include "platform/core/system_info.h"
#include "platform/gfx/record/record_device.h"
#include "platform/window/display.h"
#include "tests/support/headless_render_device.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_view.h"
#include "ui/framework/view/ui_view_layout.h"

namespace {

constexpr int kViewCount = 500;
constexpr int kBranching = 4;

struct Device : velmor::test::HeadlessRenderDevice {
    Device() {
        if (!Start()) {
            std::fprintf(stderr, "the record device did not start\n");
            std::exit(1);
        }
    }
};

Device& TheDevice() {
    static Device device;
    return device;
}

// Breadth first, four children a view, until 500 views: levels of 1, 4, 16, 64, 256 and 159.
std::unique_ptr<CUI_View> BuildTree() {
    auto root = std::make_unique<CUI_View>(UI_RECT{0, 0, 1024, 768}, UI_UV{}, "root");
    std::deque<CUI_View*> open{root.get()};
    int count = 1;
    while (count < kViewCount) {
        CUI_View* parent = open.front();
        open.pop_front();
        for (int i = 0; i < kBranching && count < kViewCount; ++i, ++count) {
            auto* view = new CUI_View(UI_RECT{0, 0, 20, 20}, UI_UV{}, nullptr);
            auto* layout = new CUI_ViewLayout(view);
            layout->AddRule(kLayoutAutoSizeWidth, 0.25f);
            layout->AddRule(kLayoutAutoSizeHeight, 0.5f);
            layout->AddModeRule(kLayoutAlignLeft, kLayoutFraction, 0.25f * static_cast<float>(i));
            layout->AddModeRule(kLayoutAlignTop, kLayoutPixels, 2.0f);
            view->SetLayout(layout);
            parent->AddChild(view, i % 2);
            open.push_back(view);
        }
    }
    return root;
}

// What the frame cannot do with less: each view's absolute position and its four screen
// corners through its world matrix, once.
void WalkQuads(const CUI_View& view, float parentX, float parentY, std::vector<UI_POINT>& out) {
    const float x = parentX + view.m_Area.x;
    const float y = parentY + view.m_Area.y;
    const float corners[4][2] = {{0, 0},
                                 {view.m_Area.width, 0},
                                 {0, view.m_Area.height},
                                 {view.m_Area.width, view.m_Area.height}};
    for (const auto& c : corners) {
        UI_POINT p;
        view.m_Transform.Apply(c[0], c[1], p.x, p.y);
        out.push_back({p.x + x, p.y + y});
    }
    for (const auto& child : view.Children()) {
        WalkQuads(*child, x, y, out);
    }
}

void BM_PlainQuadWalk(benchmark::State& state) {
    TheDevice();
    std::unique_ptr<CUI_View> root = BuildTree();
    root->UpdateLayout();
    std::vector<UI_POINT> quads;
    quads.reserve(kViewCount * 4);
    for (auto _ : state) {
        quads.clear();
        WalkQuads(*root, 0, 0, quads);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_PlainQuadWalk);

void BM_InputAndDrawPass(benchmark::State& state) {
    TheDevice();
    std::unique_ptr<CUI_View> root = BuildTree();
    CUI_Renderer* renderer = UI_Manager::GetInstance()->Renderer2D();
    g_Cursor.m_nX = 300;
    g_Cursor.m_nY = 200;
    g_Input.m_nLButton = kButtonUp;
    g_Input.m_nRButton = kButtonUp;
    for (auto _ : state) {
        root->UpdateTransformTree();
        benchmark::DoNotOptimize(root->ProcessInput(0));
        root->Draw(renderer, 1.0f);
    }
}
BENCHMARK(BM_InputAndDrawPass);

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("BM_InputAndDrawPass", "BM_PlainQuadWalk", 10.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
