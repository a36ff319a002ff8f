// What a patcher component reports of the mouse over its boxes, ports and
// cords and of moving and sizing boxes, to its listeners; and the three
// built in: the assistance of ports, the read-outs of moving and sizing, and
// the signal probe, which shows the running value of a signal cord under
// the mouse. A cord is named by its patch cord object.
#pragma once

#include "tyx/jbox.h"
#include "tyx/types.h"
#include "view/overlay/overlayclock.h"

namespace tyx::view {

class PatcherComponent;
class PatcherOverlays;
class SignalBubbleMessageComponent;
class MyBubbleMessageComponent;
class AssistanceComponent;

class PatcherComponentListener {
public:
    virtual void freeingPatcherComponent(PatcherComponent *) {}
    virtual void mouseEnterOutletArea(PatcherComponent *) {}
    virtual void mouseExitOutletArea(PatcherComponent *) {}
    virtual void mouseEnterInletArea(PatcherComponent *) {}
    virtual void mouseExitInletArea(PatcherComponent *) {}
    virtual void mouseConnectBegin(PatcherComponent *) {}
    virtual void mouseConnectEnd(PatcherComponent *) {}
    virtual void mouseEnterBox(PatcherComponent *) {}
    virtual void mouseExitBox(PatcherComponent *) {}
    virtual void mouseMoveOverBox(PatcherComponent *) {}
    virtual void mouseDownOverBox(PatcherComponent *) {}
    virtual void mouseDragOnBox(PatcherComponent *) {}
    virtual void mouseUpOverBox(PatcherComponent *) {}
    virtual void mouseEnterLine(PatcherComponent *) {}
    virtual void mouseExitLine(PatcherComponent *) {}
    virtual void mouseDragBoxBegin(PatcherComponent *) {}
    virtual void mouseDraggedBox(PatcherComponent *) {}
    virtual void mouseDragBoxEnd(PatcherComponent *) {}
    virtual void mouseSizeBoxBegin(PatcherComponent *) {}
    virtual void mouseSizedBox(PatcherComponent *) {}
    virtual void mouseSizeBoxEnd(PatcherComponent *) {}
    virtual void freeingLine(PatcherComponent *, object *) {}
    virtual ~PatcherComponentListener() = default;
};

// Inlet and outlet help of an unlocked view (assistance.cpp): the mouse
// near a port shows its assistance text in a bubble circling the port
// (with "assistance" off, the circle and the hint window); leaving it, or
// connecting, takes it away.
class AssistancePatcherComponentListener : public PatcherComponentListener {
public:
    explicit AssistancePatcherComponentListener(PatcherOverlays *overlays) : overlays_(overlays) {}
    ~AssistancePatcherComponentListener() override { drop(); }
    void freeingPatcherComponent(PatcherComponent *) override { delete this; }
    void mouseEnterInletArea(PatcherComponent *pc) override { make(pc); }
    void mouseEnterOutletArea(PatcherComponent *pc) override { make(pc); }
    void mouseExitInletArea(PatcherComponent *) override { drop(); }
    void mouseExitOutletArea(PatcherComponent *) override { drop(); }
    void mouseConnectBegin(PatcherComponent *) override { drop(); }
    void mouseConnectEnd(PatcherComponent *) override { drop(); }
    AssistanceComponent *getAssistance() const { return assistance_; }

private:
    void make(PatcherComponent *pc);
    void drop();

    PatcherOverlays *overlays_;
    AssistanceComponent *assistance_ = nullptr;
};

// Read-outs and grid snapping while boxes are moved or sized in an unlocked
// view (sizinglistener.cpp): after each step the boxes snap to the grid
// when the view's "gridsnap" and the command key disagree (a size snaps
// only with the command key), and the change shows in a bubble at the
// boxes with "layoutbubbles", else in the hint window.
class SizingPatcherComponentListener : public PatcherComponentListener {
public:
    explicit SizingPatcherComponentListener(PatcherComponent *owner) : owner_(owner) {}
    ~SizingPatcherComponentListener() override;
    void freeingPatcherComponent(PatcherComponent *) override { delete this; }
    void mouseDragBoxBegin(PatcherComponent *pc) override { begin(pc); }
    void mouseSizeBoxBegin(PatcherComponent *pc) override { begin(pc); }
    void mouseDraggedBox(PatcherComponent *pc) override;
    void mouseSizedBox(PatcherComponent *pc) override;
    void mouseDragBoxEnd(PatcherComponent *pc) override { end(pc); }
    void mouseSizeBoxEnd(PatcherComponent *pc) override { end(pc); }

    // Edge flags: 1 left, 2 top, 4 right, 8 bottom, 16 a move (sizes stay).
    static void snapBoxesToGrid(PatcherComponent *pc, t_atom_long count, t_jbox **boxes,
                                t_jbox *reference, int edges, bool force, bool command);
    // Whether the system font draws the delta sign (else "dx" and "dy").
    static bool (*hasDeltaGlyph)();
    MyBubbleMessageComponent *getBubble() const { return bubble_; }

private:
    void begin(PatcherComponent *pc);
    void end(PatcherComponent *pc);
    void show(PatcherComponent *pc, const char *title, const char *text, t_jbox **boxes,
              t_atom_long count);

    PatcherComponent *owner_;
    MyBubbleMessageComponent *bubble_ = nullptr;
};

class SignalProbePatcherComponentListener : public PatcherComponentListener {
public:
    static constexpr int k_tickms = 100;
    explicit SignalProbePatcherComponentListener(PatcherOverlays *overlays);
    ~SignalProbePatcherComponentListener() override;

    void freeingPatcherComponent(PatcherComponent *) override { delete this; }
    void mouseEnterLine(PatcherComponent *pc) override;
    void mouseExitLine(PatcherComponent *pc) override;
    void freeingLine(PatcherComponent *pc, object *cord) override;

    // The probed cord's value as text (at most 63 characters) and the
    // meter's value; false when the cord answered nothing.
    bool getProbeValue(char *text, double *meter);

    object *getProbedLine() const { return line_; }
    SignalBubbleMessageComponent *getBubble() const { return bubble_; }
    bool isTicking() const { return timer_.isRunning(); }
    // Shared by every probe: the text changes every third tick of them all.
    static int everyOtherTime;

private:
    void tick();
    void endProbe(object *cord);

    PatcherOverlays *overlays_;
    SignalBubbleMessageComponent *bubble_ = nullptr;
    object *line_ = nullptr;
    OverlayTimer timer_;
};

} // namespace tyx::view
