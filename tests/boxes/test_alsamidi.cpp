// The "alsamidi" driver: its conversions of MIDI bytes to sequencer events
// and back, checked against the library's own encoder on a table of messages
// (no device needed), and the live driver where a sequencer device exists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "boxes/midi/alsamidi_internal.h"
#include "boxes/midi/sysmidi_internal.h"
#include "support/console.h"
#include "support/start.h"
#include "tyx/symbols.h"

namespace {

struct Coder {
    snd_midi_event_t *enc = nullptr, *dec = nullptr;
    Coder()
    {
        snd_midi_event_new(1024, &enc);
        snd_midi_event_new(64, &dec);
        snd_midi_event_no_status(dec, 1);
    }
    ~Coder()
    {
        snd_midi_event_free(enc);
        snd_midi_event_free(dec);
    }
};

TEST(AlsaMidi, MessagesBecomeEventsAndComeBackAsTheSameBytes)
{
    struct {
        std::vector<unsigned char> bytes;
        snd_seq_event_type_t type;
        std::vector<unsigned char> back; // empty: the bytes themselves
    } cases[] = {
        {{0x90, 60, 100}, SND_SEQ_EVENT_NOTEON, {}},
        {{0x93, 61, 0}, SND_SEQ_EVENT_NOTEON, {}}, // velocity 0 stays a note-on
        {{0x82, 62, 40}, SND_SEQ_EVENT_NOTEOFF, {}},
        {{0xA0, 5, 6}, SND_SEQ_EVENT_KEYPRESS, {}},
        {{0xB1, 7, 99}, SND_SEQ_EVENT_CONTROLLER, {}},
        {{0xC4, 5}, SND_SEQ_EVENT_PGMCHANGE, {}},
        {{0xD0, 70}, SND_SEQ_EVENT_CHANPRESS, {}},
        {{0xE0, 0, 64}, SND_SEQ_EVENT_PITCHBEND, {}},
        {{0xE5, 0x7F, 0x7F}, SND_SEQ_EVENT_PITCHBEND, {}},
        {{0xF8}, SND_SEQ_EVENT_CLOCK, {}},
        {{0xFA}, SND_SEQ_EVENT_START, {}},
        {{0xF2, 1, 2}, SND_SEQ_EVENT_SONGPOS, {}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(int(c.bytes[0]));
        Coder k;
        snd_seq_event_t ev;
        int done = 0;
        for (size_t i = 0; i < c.bytes.size(); i++) {
            snd_seq_ev_clear(&ev);
            done = tyx::midi::alsa::encode_byte(k.enc, c.bytes[i], &ev);
            if (i + 1 < c.bytes.size()) {
                EXPECT_EQ(done, 0) << "the message is not finished before its last byte";
            }
        }
        ASSERT_EQ(done, 1);
        EXPECT_EQ(ev.type, c.type);
        unsigned char out[64];
        int32_t n = tyx::midi::alsa::decode(k.dec, &ev, out, sizeof out);
        std::vector<unsigned char> back(out, out + n);
        EXPECT_EQ(back, c.back.empty() ? c.bytes : c.back);
    }
}

TEST(AlsaMidi, RunningStatusAndSystemExclusive)
{
    Coder k;
    snd_seq_event_t ev;
    unsigned char out[64];
    // Running status: the second note needs no status byte going in, and
    // comes out with one.
    const unsigned char notes[] = {0x91, 60, 100, 61, 101};
    std::vector<std::vector<unsigned char>> got;
    for (unsigned char b : notes) {
        snd_seq_ev_clear(&ev);
        if (tyx::midi::alsa::encode_byte(k.enc, b, &ev)) {
            int32_t n = tyx::midi::alsa::decode(k.dec, &ev, out, sizeof out);
            got.emplace_back(out, out + n);
        }
    }
    EXPECT_EQ(got, (std::vector<std::vector<unsigned char>>{{0x91, 60, 100}, {0x91, 61, 101}}));
    // A system-exclusive message is an event of its own data, not decoded
    // into a buffer.
    const unsigned char sysex[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    int done = 0;
    for (unsigned char b : sysex) {
        snd_seq_ev_clear(&ev);
        done = tyx::midi::alsa::encode_byte(k.enc, b, &ev);
    }
    ASSERT_EQ(done, 1);
    EXPECT_EQ(ev.type, SND_SEQ_EVENT_SYSEX);
    EXPECT_EQ(tyx::midi::alsa::decode(k.dec, &ev, out, sizeof out), 0);
    int32_t len = 0;
    const unsigned char *data = tyx::midi::alsa::sysex_bytes(&ev, &len);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::vector<unsigned char>(data, data + len),
              std::vector<unsigned char>(sysex, sysex + sizeof sysex));
}

// The driver on the machine's sequencer: it makes its virtual pair and stops
// cleanly. Without a device (as on a build machine) it makes no port and
// says so once a run, however often the manager starts; a device it may not
// open is said each time.
TEST(AlsaMidi, TheLiveDriverStartsAndStops)
{
    tyx_test_start();
    const char *name = "alsamidi";
    sysmidi_setbuiltins(&name, 1);
    console_takerows();
    sysmidi_init();
    std::vector<tyxtest::Row> rows = tyxtest::rows();
    if (access("/dev/snd/seq", F_OK) != 0 && errno == ENOENT) {
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text, "alsamidi: no MIDI sequencer device (/dev/snd/seq): no MIDI ports");
        EXPECT_EQ(sysmidi_numinports(), 0);
        EXPECT_EQ(sysmidi_numoutports(), 0);
        EXPECT_TRUE(sysmidi_usingdriver()) << "the driver is kept and the manager runs";
        sysmidi_stop();
        sysmidi_init();
        EXPECT_EQ(tyxtest::rows(), std::vector<tyxtest::Row>{}) << "said once a run";
        sysmidi_stop();
        GTEST_SKIP() << "no sequencer device (/dev/snd/seq): the live driver was not tried";
    }
    if (!tyx::midi::alsamidi_available()) {
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text.rfind("alsamidi: no MIDI sequencer (", 0), 0u) << rows[0].text;
        EXPECT_EQ(sysmidi_numinports(), 0);
        sysmidi_stop();
        GTEST_SKIP() << "the sequencer device may not be opened: the live driver was not tried";
    }
    EXPECT_EQ(rows, std::vector<tyxtest::Row>{});
    ASSERT_TRUE(sysmidi_nametoport(gensym("Tyx virtual input"), 1));
    ASSERT_TRUE(sysmidi_nametoport(gensym("Tyx virtual output"), 0));
    sysmidi_stop();
}

} // namespace
