// What the router's tests share: scenes loaded into a new page of a real
// program and routed by a real page editor, and the invariants every
// routed line keeps.
#pragma once

#include <string>
#include <vector>

#include "editfixture.h"
#include "qvobjblk.h"
#include "route/router.h"
#include "route/scene.h"
#include "scenegen.h"

class RouteTest : public EditTest {
protected:
    void SetUp() override;

    // A new page holding the scene and an editor of it, which routes every
    // line as its window is built.
    LoggingEditChild* OpenScene(const std::string& text);
    std::vector<Goto*> Gotos(Page* pPage = nullptr);
    // Every segment of every line of the page, as text.
    std::string SegmentsText(Page* pPage = nullptr);
    // Orthogonal segments in one chain from the connector to the target's
    // entry; with clear, no segment meets a block, connector or branch but
    // its own connector and its target.
    void ExpectRouteInvariants(EditChild& canvas, Goto& line, bool clear);
    // The blocks, connectors and branches the segment meets, but the line's
    // own connector and target.
    int CountContacts(EditChild& canvas, Goto& line, int index);

    // Whether the router's pool holds nothing (or was never made).
    static bool PoolIsEmpty(const SmartRouter& router)
    {
        const OBJECT_BLOCK* pPool = router.GetPool();
        return pPool == nullptr || (pPool->GetNext() == nullptr && pPool->GetUsed() == 0);
    }

    SceneTypes types;
    Page* scene = nullptr;
    int pages = 0;
};
