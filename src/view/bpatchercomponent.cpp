// The component of an embedded patcher box in one view, and its calls
// registered into the model.
#include "view/bpatchercomponent.h"

#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The toolkit component of the inner view ("patchercomponent"), or null.
juce::Component *view_component(object *view)
{
    return view ? static_cast<juce::Component *>(object_method(view, sym("patchercomponent")))
                : nullptr;
}

bool command_and_shift()
{
    juce::ModifierKeys m = juce::ModifierKeys::currentModifiers;
    return m.isCommandDown() && m.isShiftDown();
}

} // namespace

BPatcherComponent::BPatcherComponent(t_jbpatcher *owner, object *parentview)
    : owner_(owner), parentview_(parentview)
{
    // The children take the clicks, never the component itself.
    setInterceptsMouseClicks(false, true);
}

BPatcherComponent::~BPatcherComponent() { attachToPatcher(nullptr); }

void BPatcherComponent::attachToPatcher(t_jpatcher *patcher)
{
    if (innerview_)
        object_free(innerview_);
    innerview_ = nullptr;
    deleteAllChildren();
    if (patcher) {
        atom av[4];
        atom_setobj(av, patcher);
        atom_setsym(av + 1, sym("bpatcher_holder"));
        atom_setobj(av + 2, static_cast<juce::Component *>(this));
        atom_setobj(av + 3, parentview_);
        innerview_ = static_cast<object *>(
            object_new_typed(sym("nobox"), sym("patcherview"), parentview_ ? 4 : 3, av));
        if (innerview_) {
            object_attr_setchar(innerview_, sym("enablehscroll"), owner_->enablehscroll);
            object_attr_setchar(innerview_, sym("enablevscroll"), owner_->enablevscroll);
            object_attr_setobj(innerview_, sym("owner"), nullptr);
            object_method(innerview_, sym("vis"));
            if (parentview_)
                zoomTo(patcherview_get_zoomfactor(parentview_));
        }
    }
    updateOffset();
}

// The inner view shows the canvas from minus the offset: its content is
// kept large enough for that corner and the component's size, and its
// viewport, free of the constraint that keeps a view inside its content,
// scrolls there.
void BPatcherComponent::updateOffset()
{
    auto *pc = dynamic_cast<PatcherComponent *>(view_component(innerview_));
    if (!pc)
        return;
    pc->getViewport()->setConstrainViewPosition(false);
    atom span[4];
    atom_setfloat(span, -owner_->offset[0]);
    atom_setfloat(span + 1, -owner_->offset[1]);
    atom_setfloat(span + 2, getWidth());
    atom_setfloat(span + 3, getHeight());
    object_attr_setvalueof(innerview_, sym("minimumviewspan"), 4, span);
    pc->updateBounds(false);
    pc->getViewport()->setViewPosition(
        pc->canvasToContent({-owner_->offset[0], -owner_->offset[1]}));
}

void BPatcherComponent::zoomTo(double factor)
{
    if (innerview_)
        object_attr_setfloat(innerview_, sym("zoomfactor"), factor);
    updateOffset();
}

void BPatcherComponent::resized()
{
    juce::Component *c = view_component(innerview_);
    auto *pc = dynamic_cast<PatcherComponent *>(c);
    if (!pc) {
        if (c)
            c->setBounds(getLocalBounds());
        return;
    }
    PatcherViewport *v = pc->getViewport();
    v->setConstrainViewPosition(false);
    juce::Point<int> at = v->getViewPosition();
    pc->setBounds(getLocalBounds());
    v->setViewPosition(at);
}

void BPatcherComponent::paint(juce::Graphics &) {}

void BPatcherComponent::paintOverChildren(juce::Graphics &g)
{
    if (owner_->border) {
        g.setColour(juce::Colours::black);
        g.drawRect(getLocalBounds(), 1);
    } else if (parentview_ && !object_attr_getlong(parentview_, sym("locked"))) {
        g.setColour(juce::Colours::lightblue);
        g.drawRect(getLocalBounds(), 1);
    }
}

// Inside a box's piece of the view (the component marked "BoxComponent"),
// that piece is asked at the same point, so that the box's margin lets
// clicks through; without one the component is hit.
bool BPatcherComponent::hitTest(int x, int y)
{
    if (!juce::Component::hitTest(x, y))
        return false;
    if (owner_->lockeddragscroll && command_and_shift())
        return false; // the click reaches the box for drag-scrolling
    for (juce::Component *c = getParentComponent(); c; c = c->getParentComponent())
        if (c->getProperties()["BoxComponent"]) {
            juce::Point<int> at = c->getLocalPoint(this, juce::Point<int>(x, y));
            return c->hitTest(at.x, at.y);
        }
    return true;
}

void bpatchercomponent_register()
{
    tyx::patcher::bpatcher_views v;
    v.make = [](t_jbpatcher *box, object *parentview) -> void * {
        return static_cast<juce::Component *>(new BPatcherComponent(box, parentview));
    };
    auto as = [](void *c) {
        return dynamic_cast<BPatcherComponent *>(static_cast<juce::Component *>(c));
    };
    static decltype(as) s_as = as;
    v.attach = [](void *c, t_jpatcher *p) {
        if (auto *b = s_as(c))
            b->attachToPatcher(p);
    };
    v.update_offset = [](void *c) {
        if (auto *b = s_as(c))
            b->updateOffset();
    };
    v.resized = [](void *c) {
        if (auto *b = s_as(c))
            b->resized();
    };
    v.zoom = [](void *c, double f) {
        if (auto *b = s_as(c))
            b->zoomTo(f);
    };
    v.innerview = [](void *c) -> object * {
        auto *b = s_as(c);
        return b ? b->getPatcherview() : nullptr;
    };
    v.parentview = [](void *c) -> object * {
        auto *b = s_as(c);
        return b ? b->getParentPatcherview() : nullptr;
    };
    v.show = [](void *host, void *viewcomponent) {
        auto *h = static_cast<juce::Component *>(host);
        auto *c = static_cast<juce::Component *>(viewcomponent);
        if (auto *parent = c->getParentComponent())
            parent->removeChildComponent(c);
        h->addAndMakeVisible(c);
        c->setBounds(0, 0, h->getWidth(), h->getHeight());
    };
    v.hide = [](void *viewcomponent) {
        auto *c = static_cast<juce::Component *>(viewcomponent);
        if (auto *parent = c->getParentComponent())
            parent->removeChildComponent(c);
    };
    tyx::patcher::set_bpatcher_views(v);
}

} // namespace tyx::view
