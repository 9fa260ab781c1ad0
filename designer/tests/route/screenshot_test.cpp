// The routed pages on the Xvfb display: the dense page and the fan-in in a
// real page window.
#include <qvtest/screenshot.h>

#include "routefixture.h"

namespace {

class RouteScreenshotTest : public RouteTest {
protected:
    // The base set-up runs first even when the test is then skipped, since the base's tear-down
    // follows in either case.
    void SetUp() override
    {
        RouteTest::SetUp();
        if (qvtest::ScreenshotDir().empty())
            GTEST_SKIP() << "no display";
    }
    // InvalidateRect only marks the window. UpdateWindow paints it before it returns, so the
    // picture shows the routed page and not what stood there before. The whole frame is captured,
    // and an empty result counts as a failure.
    void Shoot(EditChild* pEditor, const char* name)
    {
        ::InvalidateRect(pEditor->GetHandle(), nullptr, TRUE);
        ::UpdateWindow(pEditor->GetHandle());
        EXPECT_FALSE(qvtest::SaveScreenshot(name, frame->GetHandle()).empty());
    }
};

}  // namespace

TEST_F(RouteScreenshotTest, TheDensePageRoutedScreenshot)
{
    LoggingEditChild* pEditor = OpenScene(DenseScene(types));
    ASSERT_NE(pEditor, nullptr);
    pEditor->SetZoom(55, 0);
    pEditor->Rebuild();
    Shoot(pEditor, "route_dense");
}

TEST_F(RouteScreenshotTest, TheFanInRoutedScreenshot)
{
    LoggingEditChild* pEditor = OpenScene(FanInScene(types));
    ASSERT_NE(pEditor, nullptr);
    pEditor->SetZoom(35, 0);
    pEditor->Rebuild();
    Shoot(pEditor, "route_fanin");
}
