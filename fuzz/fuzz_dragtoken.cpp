// Drag tokens: any text handed to the drop side as a drag's name. A text
// names a live drag only when it is that drag's own token; every other text
// names none, and a drop target given it sends its receiver nothing. No
// address is ever read out of a text.
// coverage: src/view/drag/jdrag.cpp src/view/drag/dragrecipient.cpp
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/startup_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/drag/dragrecipient.h"
#include "view/drag/jdrag_internal.h"

namespace {

// A receiver that would take any drag, and counts what it is sent.
struct counter {
    object ob;
    long sent;
};

t_atom_long counter_accepts(counter *x, object *drag, object *)
{
    ++x->sent;
    jdrag_add(drag, &x->ob, gensym("nothing"), "nothing", nullptr);
    return 1;
}

void counter_event(counter *x) { ++x->sent; }

struct Target : tyx::view::DragRecipient {
    object *receiver = nullptr;
    object *getDragReceiver() override { return receiver; }
};

struct state {
    counter *receiver = nullptr;
    object *drags[3] = {};
    std::string tokens[3];
};

state &start()
{
    static state s = [] {
        state st;
        tyx_startup_subsystems();
        // What start-up made goes before the toolkit counts what is left.
        std::atexit([] {
            tyx_shutdown();
            juce::DeletedAtShutdown::deleteAll();
        });
        mclass *c = class_new("fuzzdragreceiver", nullptr, nullptr, sizeof(counter), nullptr, 0);
        class_addmethod(c, TYX_METHOD(counter_accepts), "acceptsdrag", A_CANT, 0);
        for (const char *m : {"dragenter", "dragmove", "dragexit", "dragdrop"})
            class_addmethod(c, TYX_METHOD(counter_event), m, A_CANT, 0);
        class_register(gensym("nobox"), c);
        st.receiver = static_cast<counter *>(object_alloc(c));
        for (int i = 0; i < 3; ++i) {
            st.drags[i] = jdrag_new();
            st.tokens[i] = jdrag_tostring(st.drags[i]);
        }
        return st;
    }();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    state &s = start();
    if (size > 256)
        return 0;
    // Texts end at their first zero, as the toolkit's do.
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.c_str();
    size = text.size();
    object *named = jdrag_fromstring(text.c_str());
    object *expected = nullptr;
    for (int i = 0; i < 3; ++i)
        if (text == s.tokens[i])
            expected = s.drags[i];
    if (named != expected)
        std::abort();
    // The toolkit hands drop targets valid text only.
    if (expected || !juce::CharPointer_UTF8::isValidString(text.data(), static_cast<int>(size)))
        return 0;
    // Named no drag: the target does nothing with it.
    Target t;
    t.receiver = &s.receiver->ob;
    s.receiver->sent = 0;
    juce::String token = juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    juce::DragAndDropTarget::SourceDetails details(token, nullptr, {1, 2});
    if (t.isInterestedInDragSource(details))
        std::abort();
    t.itemDragEnter(details);
    t.itemDragMove(details);
    t.itemDragExit(details);
    t.itemDropped(details);
    if (s.receiver->sent != 0)
        std::abort();
    return 0;
}
