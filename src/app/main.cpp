// The process entry: one TyxApplication, run by the toolkit's application main.
#include "app/application.h"

namespace {
juce::JUCEApplicationBase *make_application() { return new TyxApplication(); }
} // namespace

int main(int argc, char **argv)
{
    juce::JUCEApplicationBase::createInstance = make_application;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char **>(argv));
}
