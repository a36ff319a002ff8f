// The dialogs' windows: a file browser showing what the open filter lets
// through, and for saving a format menu of the offered kinds whose choice
// keeps the typed name's suffix in step (when the caller asked for that).
#include "app/filedialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace {

using tyx::files::dialog_answer;
using tyx::files::dialog_client;
using tyx::files::dialog_request;

// Filters files only. The filter holds a plain pointer to the client, so the client must outlive
// the browser that uses it.
class KindFilter : public juce::FileFilter {
public:
    explicit KindFilter(const dialog_client *c) : juce::FileFilter("kinds"), client_(c) {}
    bool isFileSuitable(const juce::File &f) const override
    {
        // A null client lets every file through; otherwise the full path is put to the dialog
        // layer, which decides.
        return !client_ ||
               tyx::files::pathdialog_shows(*client_, f.getFullPathName().toStdString());
    }
    // Folders pass whatever the client's kinds are, so the user can still walk through them to a
    // matching file.
    bool isDirectorySuitable(const juce::File &) const override { return true; }

private:
    const dialog_client *client_;
};

std::string kind_label(const tyx::files::dialog_kind &k)
{
    // A description that is missing or empty falls through to the built label: kind string "TEXT"
    // with suffix ".txt" gives "TEXT (.txt)".
    if (k.description && k.description->s_name[0])
        return k.description->s_name;
    char kind[256];
    pathdialog_getkindstring(k.type, kind);
    return std::string(kind) + " (" + k.suffix->s_name + ")";
}

class DialogContent : public juce::Component {
public:
    // Only an open dialog hands its client to the filter; save and folder dialogs pass null and so
    // hide no files. The request is kept by reference and must outlive this component.
    DialogContent(dialog_request &r)
        : request_(r), filter_(r.mode == tyx::files::DIALOG_OPEN ? r.client : nullptr),
          browser_(flags(r), start(r), &filter_, nullptr)
    {
        addAndMakeVisible(browser_);
        if (!r.message.empty()) {
            message_.setText(juce::String::fromUTF8(r.message.c_str()), juce::dontSendNotification);
            addAndMakeVisible(message_);
        }
        if (r.mode == tyx::files::DIALOG_SAVE && r.client) {
            browser_.setFileName(juce::String::fromUTF8(r.client->defaultname.c_str()));
            if (r.formatmenu && r.client->nkinds > 0) {
                for (int k = 0; k < r.client->nkinds; k++)
                    formats_.addItem(juce::String::fromUTF8(kind_label(r.client->kinds[k]).c_str()),
                                     k + 1);
                // Menu ids are the kind's index plus 1, because the combo box keeps id 0 for
                // "nothing selected": kind 2 has id 3, and formatChosen() subtracts the 1 again.
                // The first selection is made silently, so it does not touch the default name.
                formats_.setSelectedId(r.client->chosen + 1, juce::dontSendNotification);
                formats_.onChange = [this] { formatChosen(); };
                addAndMakeVisible(formats_);
            }
        }
        ok_.onClick = [this] { finish(1); };
        cancel_.onClick = [this] { finish(0); };
        addAndMakeVisible(ok_);
        addAndMakeVisible(cancel_);
        // Setting the size calls resized() at once, so it comes last, when the visible children
        // are settled.
        setSize(640, 480);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced(8);
        if (message_.isVisible())
            message_.setBounds(area.removeFromTop(24));
        // Strips are cut from the edges inward, so the order decides the layout. At 640 by 480 the
        // inner area is 624 by 464; Cancel and OK take 90 each with a gap of 8, leaving 436 for
        // the 260-wide menu.
        auto buttons = area.removeFromBottom(28);
        cancel_.setBounds(buttons.removeFromRight(90));
        buttons.removeFromRight(8);
        ok_.setBounds(buttons.removeFromRight(90));
        if (formats_.isVisible())
            formats_.setBounds(buttons.removeFromLeft(260));
        area.removeFromBottom(8);
        browser_.setBounds(area);
    }

    // The file, folder or typed name of the answer.
    juce::File chosen() const { return browser_.getSelectedFile(0); }

private:
    static int flags(const dialog_request &r)
    {
        using F = juce::FileBrowserComponent;
        switch (r.mode) {
        case tyx::files::DIALOG_SAVE:
            return F::saveMode | F::canSelectFiles;
        case tyx::files::DIALOG_FOLDER:
            return F::openMode | F::canSelectDirectories;
        default:
            return F::openMode | F::canSelectFiles;
        }
    }

    static juce::File start(const dialog_request &r)
    {
        if (r.startfolder.empty())
            return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
        return juce::File(juce::String::fromUTF8(r.startfolder.c_str()));
    }

    void formatChosen()
    {
        std::string name = browser_.getSelectedFile(0).getFileName().toStdString();
        // The name is passed as a variable and read back afterwards, so a suffix changed by the
        // call reaches the name box.
        tyx::files::pathdialog_choosekind(*request_.client, formats_.getSelectedId() - 1, name);
        browser_.setFileName(juce::String::fromUTF8(name.c_str()));
    }

    // The result becomes the return value of runModalLoop(), where 1 alone means accepted.
    void finish(int result)
    {
        if (auto *w = findParentComponentOfClass<juce::DialogWindow>())
            w->exitModalState(result);
    }

    dialog_request &request_;
    // Declared before the browser, which takes its address when constructed and must be destroyed
    // first.
    KindFilter filter_;
    juce::FileBrowserComponent browser_;
    juce::Label message_;
    juce::ComboBox formats_;
    juce::TextButton ok_{"OK"}, cancel_{"Cancel"};
};

const char *default_title(const dialog_request &r)
{
    switch (r.mode) {
    case tyx::files::DIALOG_SAVE:
        return "Save As";
    case tyx::files::DIALOG_FOLDER:
        return "Choose Folder";
    default:
        return "Open";
    }
}

} // namespace

bool filedialog_present(dialog_request &r, dialog_answer &a)
{
    auto *mm = juce::MessageManager::getInstanceWithoutCreating();
    if (!mm || !mm->isThisTheMessageThread())
        return false;
    auto *content = new DialogContent(r);
    juce::DialogWindow::LaunchOptions o;
    // The window takes ownership of the content, so the raw pointer is good only while the window
    // lives.
    o.content.setOwned(content);
    o.dialogTitle = juce::String::fromUTF8(r.title.empty() ? default_title(r) : r.title.c_str());
    o.escapeKeyTriggersCloseButton = true;
    o.useNativeTitleBar = true;
    o.resizable = true;
    std::unique_ptr<juce::DialogWindow> w(o.create());
    if (!w)
        return false;
    w->centreWithSize(content->getWidth(), content->getHeight());
    int result = w->runModalLoop();
    if (result != 1)
        return false;
    juce::File f = content->chosen();
    // Saving splits the choice: "/home/u/a.txt" gives posix "/home/u" and name "a.txt". The other
    // modes put the whole path in posix and leave the name alone.
    if (r.mode == tyx::files::DIALOG_SAVE) {
        a.posix = f.getParentDirectory().getFullPathName().toStdString();
        a.name = f.getFileName().toStdString();
    } else {
        a.posix = f.getFullPathName().toStdString();
    }
    return !a.posix.empty();
}
