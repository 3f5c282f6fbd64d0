/*
 * Tests the processor's editor against a fixture that creates it through createEditorIfNeeded and
 * closes it as a plug-in wrapper would. Controls are reached through the inspector class by their
 * index among the editor's controls. The controls table gives each control's text, tooltip and
 * rectangle at the default 920 by 414 size. Most tests set raw parameter values or click buttons,
 * then call timerCallback by hand to run the editor's periodic refresh, and check toggle states,
 * graph settings and undo steps. Others check scaling, rendered pixels, heap growth over many open
 * and close rounds, and presets kept across editors.
 */
#include "editor/FontFactory.h"
#include "editor/TessalineAudioProcessorEditor.h"
#include "presets/PresetFiles.h"
#include "processor/ParameterSpecs.h"
#include "tests/EditorTestTools.h"
#include "tests/ProcessorTestTools.h"
#include "tests/MessageLoopTools.h"
#include "tests/RenderTools.h"

#include "tests/SanitizerTools.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <thread>


using Editor = TessalineAudioProcessorEditor;
using ProcessorTestTools::setRaw;
using RenderTools::pixelIs;
using MessageLoopTools::deliverPendingMessages;

using Inspect = TessalineAudioProcessorEditorInspector;

namespace
{
    /** Deletes an editor the way the wrappers do: the processor is told first. */
    template <typename EditorType>
    void closeEditor (TessalineAudioProcessor& processor, std::unique_ptr<EditorType>& editor)
    {
        // The processor is told before the editor is destroyed, so it drops its active-editor
        // pointer and never refers to a deleted editor; the lifetime test checks that
        // getActiveEditor is null afterwards.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // processor is declared before editor because editor's initialiser calls it. The dynamic_cast
    // gives null if the processor creates another editor type, which the first test catches.
    struct EditorFixture : public ::testing::Test
    {
        // Runs before the members are destroyed, so the editor goes through closeEditor while the
        // processor still exists.
        ~EditorFixture() override   { closeEditor (processor, editor); }

        TessalineAudioProcessor processor;
        std::unique_ptr<Editor> editor { dynamic_cast<Editor*> (processor.createEditorIfNeeded()) };
    };

    /** Index of each control among the window's controls (the order they are added in) and its
        design rectangle. */
    struct ControlCase { int childIndex; const char* text; const char* tooltip; juce::Rectangle<int> design; };

    // childIndex must match the order in which the editor adds its controls. nullptr means that
    // text or tooltip is not checked, and design is the control's rectangle in editor coordinates
    // at the default size.
    const ControlCase controls[] = {
        { 0,  nullptr, nullptr, { 30, 110, 130, 186 } },   // cutoffSlider
        { 1,  "Cutoff", nullptr, { 30, 84, 130, 22 } },
        { 2,  nullptr, nullptr, { 165, 110, 110, 186 } },  // resonanceSlider
        { 3,  "Resonance", nullptr, { 165, 84, 110, 22 } },
        { 4,  nullptr, nullptr, { 285, 110, 95, 186 } },   // driveSlider
        { 5,  "Drive", nullptr, { 285, 84, 95, 22 } },
        { 6,  nullptr, nullptr, { 390, 110, 120, 186 } },  // makeupSlider
        { 7,  "Makeup", nullptr, { 390, 84, 120, 22 } },
        { 8,  nullptr, nullptr, { 570, 84, 315, 190 } },   // filterGraph
        { 9,  "LPF", nullptr, { 670, 294, 68, 30 } },
        { 10, "HPF", nullptr, { 744, 294, 68, 30 } },
        { 11, "BPF", nullptr, { 818, 294, 68, 30 } },
        { 12, "Filter Mode", nullptr, { 570, 294, 92, 30 } },
        { 13, "6 dB", nullptr, { 670, 336, 68, 30 } },
        { 14, "18 dB", nullptr, { 744, 336, 68, 30 } },
        { 15, "24 dB", nullptr, { 818, 336, 68, 30 } },
        { 16, "Slope / Poles", nullptr, { 570, 336, 92, 30 } },
        { 17, nullptr, "Oversampling", { 812, 380, 64, 22 } },
        { 18, nullptr, "Preset Bank", { 382, 29, 92, 24 } },
        { 19, nullptr, "Preset", { 478, 29, 102, 24 } },
        { 20, "<", "Previous preset", { 584, 29, 20, 24 } },
        { 21, ">", "Next preset", { 606, 29, 20, 24 } },
        { 22, "Save", "Save current preset", { 632, 29, 38, 24 } },
        { 23, "Load", "Load preset or bank", { 674, 29, 38, 24 } },
        { 24, "Init", "Reset to Init preset", { 716, 29, 34, 24 } },
        { 25, "Undo", "Undo parameter or preset change", { 754, 29, 40, 24 } },
        { 26, "Redo", "Redo parameter or preset change", { 798, 29, 40, 24 } },
        { 27, "Menu", "Menu", { 842, 29, 56, 24 } },
    };

    // Returns the text of a button or label; any other component yields an empty string.
    juce::String textOf (juce::Component& component)
    {
        if (auto* button = dynamic_cast<juce::Button*> (&component))
            return button->getButtonText();

        if (auto* label = dynamic_cast<juce::Label*> (&component))
            return label->getText();

        return {};
    }

    // Empty for components that cannot carry a tooltip.
    juce::String tooltipOf (juce::Component& component)
    {
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&component))
            return client->getTooltip();

        return {};
    }

    /** Records what a host would see of one parameter. */
    struct HostListener final : public juce::AudioProcessorListener
    {
        // index is the parameter's position in the processor's parameter list, as passed to the
        // listener callbacks.
        explicit HostListener (int index) : watched (index) {}

        // Values arrive normalised and are kept to two decimals, so mode 1 of the range 0 to 2
        // becomes "value 0.50".
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            if (index == watched)
                events.add ("value " + juce::String (value, 2));
        }

        // Required override; general processor changes are not recorded.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            if (index == watched)
                events.add ("begin");
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            if (index == watched)
                events.add ("end");
        }

        int watched;
        juce::StringArray events;
    };

    /** A mouse press and release on the button, as the framework delivers them. */
    void click (juce::Button& button)
    {
        // One press at the button's centre with a click count of 1. Both halves carry the same
        // time, so they read as one click.
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys(),
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &button, &button, now, centre, now, 1, false);
        // Called through Component, where mouseDown and mouseUp are public. The calls still reach
        // the button's overrides, so its normal click handling, radio group and callbacks run.
        auto& component = static_cast<juce::Component&> (button);
        component.mouseDown (event);
        component.mouseUp (event);
    }

    // Toggle states of a three-button row, left to right.
    std::vector<bool> litStates (const std::array<juce::TextButton*, 3>& buttons)
    {
        return { buttons[0]->getToggleState(), buttons[1]->getToggleState(), buttons[2]->getToggleState() };
    }

    // Bytes malloc has handed out from its arenas plus those in separately mapped blocks. This is
    // glibc's accounting and does not see memory under AddressSanitizer, hence the skip in the
    // lifetime test.
    size_t heapInUse()
    {
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }
}

//==============================================================================
TEST_F (EditorFixture, ProcessorCreatesThisEditor)
{
    // Asserted first, because every later check dereferences the editor.
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (processor.getActiveEditor(), editor.get());
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 920, 414));
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    EXPECT_EQ (constrainer->getMinimumWidth(), 800);
    EXPECT_EQ (constrainer->getMinimumHeight(), 360);
    // The maximum is 1.5 times the default, 1380 by 621. The minimum, 800 by 360, has the same
    // ratio as the fixed 920 to 414.
    EXPECT_EQ (constrainer->getMaximumWidth(), 1380);
    EXPECT_EQ (constrainer->getMaximumHeight(), 621);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 920.0 / 414.0);

    EXPECT_TRUE (editor->isTimerRunning());
    // 66 ms is about 15 ticks a second, the rate the running-timer test waits on.
    EXPECT_EQ (editor->getTimerInterval(), 66);
}

TEST_F (EditorFixture, ControlsAreAddedInOrderWithTheirTextsAndTooltips)
{
    // Makes sure all 28 indexes in the table exist before any of them is looked up.
    ASSERT_GE (Inspect::controlsOf (*editor).size(), 28u);

    for (const auto& c : controls)
    {
        auto& child = Inspect::control (*editor, c.childIndex);
        if (c.text != nullptr)
        {
            EXPECT_EQ (textOf (child), c.text) << c.childIndex;
        }

        if (c.tooltip != nullptr)
        {
            EXPECT_EQ (tooltipOf (child), c.tooltip) << c.childIndex;
        }
    }

    // Index 8 must be the graph itself, and 0, 2, 4 and 6 the four knobs.
    EXPECT_NE (dynamic_cast<FilterGraph*> (&Inspect::control (*editor, 8)), nullptr);

    for (const auto index : { 0, 2, 4, 6 })
        EXPECT_NE (dynamic_cast<juce::Slider*> (&Inspect::control (*editor, index)), nullptr);

    auto& bankBox = dynamic_cast<juce::ComboBox&> (Inspect::control (*editor, 18));
    EXPECT_EQ (bankBox.getNumItems(), 2);
    EXPECT_EQ (bankBox.getItemText (0), "Factory");
    EXPECT_EQ (bankBox.getItemText (1), "User");
    EXPECT_EQ (bankBox.getSelectedId(), 1);
}

TEST_F (EditorFixture, KnobTextBoxesShowTheParameterTextAndSuffix)
{
    struct TextCase { juce::Slider& slider; const char* text; };
    const TextCase cases[] = {
        { Inspect::cutoffSlider (*editor), "20000.0 Hz" },
        { Inspect::driveSlider (*editor), "1.00" },
        { Inspect::makeupSlider (*editor), "0.00 dB" },
    };

    for (const auto& c : cases)
    {
        // Text formatted from the slider's current value, which is the parameter's default; cutoff
        // starts at 20000 Hz, the value Init also restores.
        EXPECT_EQ (c.slider.getTextFromValue (c.slider.getValue()), c.text);
        EXPECT_EQ (c.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (c.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (c.slider.isTextBoxEditable());
    }

    EXPECT_EQ (Inspect::cutoffSlider (*editor).getTextBoxWidth(), 80);
    EXPECT_EQ (Inspect::driveSlider (*editor).getTextBoxWidth(), 60);
}

TEST_F (EditorFixture, CaptionsUseTheirTwoStyles)
{
    struct CaptionCase { int childIndex; float fontHeight; juce::Justification justification; juce::uint32 colour; };

    // Knob captions are 13-point and centred; the captions beside the button rows are 12-point,
    // left-aligned and have a lower alpha.
    const CaptionCase cases[] = {
        { 1,  13.0f, juce::Justification::centred,     0xb2ffffff },   // knob captions
        { 3,  13.0f, juce::Justification::centred,     0xb2ffffff },
        { 5,  13.0f, juce::Justification::centred,     0xb2ffffff },
        { 7,  13.0f, juce::Justification::centred,     0xb2ffffff },
        { 12, 12.0f, juce::Justification::centredLeft, 0x99ffffff },   // row captions
        { 16, 12.0f, juce::Justification::centredLeft, 0x99ffffff },
    };

    for (const auto& c : cases)
    {
        auto& label = dynamic_cast<juce::Label&> (Inspect::control (*editor, c.childIndex));
        // The expected typeface is whatever FontFactory reports as installed for bold Helvetica,
        // so the check follows the machine's fonts.
        EXPECT_EQ (label.getFont().getTypefaceName(), FontFactory::installedFamilyFor ("Helvetica", juce::Font::bold)) << c.childIndex;
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), c.fontHeight) << c.childIndex;
        EXPECT_TRUE (label.getFont().isBold()) << c.childIndex;
        EXPECT_EQ (label.getJustificationType(), c.justification) << c.childIndex;
        EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), c.colour) << c.childIndex;
    }

    // The knobs' text boxes draw no outline.
    for (const auto index : { 0, 2, 4, 6 })
        EXPECT_EQ (Inspect::control (*editor, index).findColour (juce::Slider::textBoxOutlineColourId), juce::Colours::transparentBlack);
}

//==============================================================================
TEST_F (EditorFixture, ControlsHaveTheirDesignRectanglesAtTheDefaultSize)
{
    // At the default size the scale is 1, so every control sits exactly on its design rectangle.
    for (const auto& c : controls)
        EXPECT_EQ (Inspect::boundsInEditor (*editor, Inspect::control (*editor, c.childIndex)), c.design) << c.childIndex;
}

TEST_F (EditorFixture, ControlsScaleWithTheSmallestAndLargestWindow)
{
    struct ScaledCase { int width, height, childIndex; juce::Rectangle<int> bounds; };

    // The scale is the smaller of width / 920 and height / 414. At 800 by 360 both give about
    // 0.8696, so the cutoff knob's 30, 110, 130, 186 becomes 26.1, 95.7, 113.0, 161.7, rounded to
    // 26, 96, 113, 162. At 0 by 0 the scale is 0.1, so the graph's 570, 84, 315, 190 becomes 57,
    // 8.4, 31.5, 19, rounded to 57, 8, 32, 19.
    const ScaledCase cases[] = {
        { 800, 360, 0,   { 26, 96, 113, 162 } },    // cutoffSlider
        { 800, 360, 8,   { 496, 73, 274, 165 } },   // filterGraph
        { 800, 360, 27,  { 732, 25, 49, 21 } },     // menuButton
        { 1380, 621, 8,  { 855, 126, 472, 285 } },  // 472.5 rounds to even
        { 1380, 621, 17, { 1218, 570, 96, 33 } },   // oversamplingBox
        { 1380, 414, 8,  { 570, 84, 315, 190 } },   // a host's wider window keeps the smaller ratio
        { 0, 0, 8,       { 57, 8, 32, 19 } },       // the scale never falls below 0.1
    };

    for (const auto& c : cases)
    {
        // setSize runs the layout, so the bounds can be read straight after.
        editor->setSize (c.width, c.height);
        EXPECT_EQ (Inspect::boundsInEditor (*editor, Inspect::control (*editor, c.childIndex)), c.bounds) << c.width << " x " << c.height << " #" << c.childIndex;
    }
}

TEST_F (EditorFixture, NoControlIsClippedByThePieceItSitsInAtAnySize)
{
    // A piece's bounds clip its controls: at scales where each control's size is rounded on its
    // own, a piece cut at its own rounded edge would lose a control's last row or column.
    for (int width = 800; width <= 1380; width += 3)
    {
        // Height follows the fixed ratio: a width of 803 gives 803 × 414 / 920 = 361.35, rounded
        // to 361. Widths run 800, 803 and so on up to 1379.
        editor->setSize (width, juce::roundToInt ((float) width * 414.0f / 920.0f));

        for (auto* control : Inspect::controlsOf (*editor))
        {
            const auto bounds = Inspect::boundsInEditor (*editor, *control);
            // The part of the control that its parent piece leaves visible must be the whole
            // control.
            const auto visible = Inspect::boundsInEditor (*editor, *control->getParentComponent()).getIntersection (bounds);
            EXPECT_EQ (visible, bounds) << width << " wide, control at " << bounds.toString();
        }
    }
}

//==============================================================================
TEST_F (EditorFixture, GraphFollowsTheParametersBeyondTheThresholdsOnly)
{
    auto& graph = Inspect::graph (*editor);

    struct Step { const char* id; float value; float expectedCutoff, expectedResonance, expectedMakeup; };

    // Cutoff is followed only when the natural log of its ratio to the last followed value exceeds
    // 0.006: ln (1007 / 1000) ≈ 0.0070 passes. Makeup changes of 0.02 dB or less are ignored, so
    // 0.02 is dropped and 0.03 taken. Resonance starts at 0, and 0.01 is followed.
    const Step steps[] = {
        { ParameterSpecs::cutoff.id,     1000.0f, 1000.0f, 0.0f,  0.0f },
        { ParameterSpecs::cutoff.id,     1005.0f, 1000.0f, 0.0f,  0.0f },   // ln 1.005 < 0.006
        { ParameterSpecs::cutoff.id,     1007.0f, 1007.0f, 0.0f,  0.0f },
        { ParameterSpecs::resonance.id,  0.01f,   1007.0f, 0.01f, 0.0f },
        { ParameterSpecs::makeupGain.id, 0.02f,   1007.0f, 0.01f, 0.0f },   // not more than 0.02 dB
        { ParameterSpecs::makeupGain.id, 0.03f,   1007.0f, 0.01f, 0.03f },
    };

    for (const auto& step : steps)
    {
        setRaw (processor, step.id, step.value);
        // timerCallback is called directly, so each step is applied at a known moment rather than
        // whenever the timer fires.
        editor->timerCallback();
        EXPECT_NEAR (graph.getSettings().cutoff, step.expectedCutoff, 0.01f) << step.id << " " << step.value;
        EXPECT_NEAR (graph.getSettings().resonance, step.expectedResonance, 1.0e-6f) << step.id << " " << step.value;
        EXPECT_NEAR (graph.getSettings().makeupGain, step.expectedMakeup, 1.0e-6f) << step.id << " " << step.value;
    }

    // The slope reaches the graph as an integer step.
    setRaw (processor, ParameterSpecs::slope.id, 0.0f);
    editor->timerCallback();
    EXPECT_EQ (graph.getSettings().slope, 0);
}

TEST_F (EditorFixture, GraphDrawsAtTheRateAndOnThePathTheProcessorRuns)
{
    auto& graph = Inspect::graph (*editor);

    // Before the host prepares the processor: 48 kHz, on the parameter's path (2x by default).
    editor->timerCallback();
    // 48 kHz is used until the processor is prepared.
    EXPECT_EQ (graph.getSampleRate(), 48000.0);
    EXPECT_TRUE (graph.getSettings().isOversampled());

    ProcessorTestTools::prepare (processor, 96000.0, 512);
    editor->timerCallback();
    EXPECT_EQ (graph.getSampleRate(), 96000.0);

    // Either one changes the drawing on its own, whatever the thresholds of the other values.
    setRaw (processor, ParameterSpecs::oversampling.id, 0.0f);
    editor->timerCallback();
    EXPECT_FALSE (graph.getSettings().isOversampled());

    // The rate changes on its own while oversampling stays off.
    ProcessorTestTools::prepare (processor, 44100.0, 512);
    editor->timerCallback();
    EXPECT_EQ (graph.getSampleRate(), 44100.0);
    EXPECT_FALSE (graph.getSettings().isOversampled());

    setRaw (processor, ParameterSpecs::oversampling.id, 1.0f);
    editor->timerCallback();
    EXPECT_TRUE (graph.getSettings().isOversampled());
    EXPECT_EQ (graph.getSampleRate(), 44100.0);
}

TEST_F (EditorFixture, HostAutomationLightsTheButtonsAtTheNextTickWithoutAnUndoStep)
{
    // Both rows are fetched once, and the same button pointers are checked throughout.
    const auto modeButtons = Inspect::modeButtons (*editor);
    const auto slopeButtons = Inspect::slopeButtons (*editor);

    // Nothing is lit before the first tick.
    EXPECT_EQ (litStates (modeButtons), (std::vector<bool> { false, false, false }));
    EXPECT_EQ (litStates (slopeButtons), (std::vector<bool> { false, false, false }));

    // The first tick shows the defaults: LowPass, and the third slope button, 24 dB.
    editor->timerCallback();
    EXPECT_EQ (litStates (modeButtons), (std::vector<bool> { true, false, false }));
    EXPECT_EQ (litStates (slopeButtons), (std::vector<bool> { false, false, true }));

    struct AutomationCase { const char* id; float value; std::vector<bool> modes, slopes; };
    // Mode 2 lights BPF, slope 1 lights 18 dB and mode 1 lights HPF; each change moves only its
    // own row.
    const AutomationCase cases[] = {
        { ParameterSpecs::mode.id,  2.0f, { false, false, true }, { false, false, true } },
        { ParameterSpecs::slope.id, 1.0f, { false, false, true }, { false, true, false } },
        { ParameterSpecs::mode.id,  1.0f, { false, true, false }, { false, true, false } },
    };

    for (const auto& c : cases)
    {
        setRaw (processor, c.id, c.value); // as a host writes automation: no gesture, no drag
        editor->timerCallback();
        EXPECT_EQ (litStates (modeButtons), c.modes) << c.id << " " << c.value;
        EXPECT_EQ (litStates (slopeButtons), c.slopes) << c.id << " " << c.value;
    }

    // Automation never makes undo steps.
    EXPECT_EQ (Inspect::undoSteps (*editor), 0);
}

TEST_F (EditorFixture, RunningTimerPicksUpHostAutomation)
{
    setRaw (processor, ParameterSpecs::mode.id, 2.0f);
    setRaw (processor, ParameterSpecs::slope.id, 0.0f);

    // The editor's own 15 Hz timer, delivered through the message queue; the deadline is only a
    // guard against hanging, not a measure of speed. The buttons follow the parameters at once,
    // the graph at the timer's tick.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 5000;
    const auto bpf = Inspect::modeButtons (*editor)[2];
    const auto slope6 = Inspect::slopeButtons (*editor)[0];
    const auto& graph = Inspect::graph (*editor);

    // Leaves as soon as all three show the new values, or after five seconds.
    while (! (bpf->getToggleState() && slope6->getToggleState() && graph.getSettings().mode == 2)
           && juce::Time::getMillisecondCounter() < giveUpAt)
    {
        // Pumps the message queue, so the editor's timer and any posted updates run on this
        // thread.
        deliverPendingMessages();
        juce::Thread::sleep (5);
    }

    EXPECT_EQ (litStates (Inspect::modeButtons (*editor)), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (litStates (Inspect::slopeButtons (*editor)), (std::vector<bool> { true, false, false }));
    EXPECT_EQ (Inspect::graph (*editor).getSettings().mode, 2);
    EXPECT_EQ (Inspect::undoSteps (*editor), 0);
}

TEST_F (EditorFixture, AutomationFromAnotherThreadLightsTheButtonsThroughTheMessageQueue)
{
    // A first tick lights the defaults: LPF and 24 dB.
    editor->timerCallback();

    // As a host's audio thread writes automation: the buttons change on the message thread only.
    std::thread hostThread ([this]
    {
        setRaw (processor, ParameterSpecs::mode.id, 1.0f);
        setRaw (processor, ParameterSpecs::slope.id, 0.0f);
    });
    // After join the writes are done, but the buttons still show the old state until the queued
    // message is delivered.
    hostThread.join();

    EXPECT_EQ (litStates (Inspect::modeButtons (*editor)), (std::vector<bool> { true, false, false }));
    EXPECT_EQ (litStates (Inspect::slopeButtons (*editor)), (std::vector<bool> { false, false, true }));

    // Delivering the queued messages applies mode 1 and slope 0.
    deliverPendingMessages();
    EXPECT_EQ (litStates (Inspect::modeButtons (*editor)), (std::vector<bool> { false, true, false }));
    EXPECT_EQ (litStates (Inspect::slopeButtons (*editor)), (std::vector<bool> { true, false, false }));
    EXPECT_EQ (Inspect::undoSteps (*editor), 0);
}

TEST_F (EditorFixture, ClickingALitButtonSendsTheValueAgainInAGesture)
{
    editor->timerCallback();
    auto& hpf = *Inspect::modeButtons (*editor)[1];

    // Parameter index 4 is the mode parameter; the listener hears what a host would.
    HostListener host (4); // mode
    processor.addListener (&host);

    // Switching from the lit LPF: one gesture and one undo step, not one more for the LPF
    // button that the radio group switches off.
    click (hpf);
    // HPF is mode 1 of the range 0 to 2, normalised to 0.50.
    EXPECT_EQ (host.events, (juce::StringArray { "begin", "value 0.50", "end" }));
    EXPECT_TRUE (hpf.getToggleState());
    EXPECT_FALSE (Inspect::modeButtons (*editor)[0]->getToggleState());
    EXPECT_EQ (Inspect::undoSteps (*editor), 1);

    // A tick and a cleared log, so the second click is recorded on its own.
    editor->timerCallback();
    host.events.clear();

    // Clicking the HPF button while it is lit sends the same value again in a full gesture and
    // adds a second undo step.
    click (hpf);
    EXPECT_EQ (host.events, (juce::StringArray { "begin", "value 0.50", "end" }));
    EXPECT_TRUE (hpf.getToggleState());
    EXPECT_EQ (Inspect::undoSteps (*editor), 2);

    processor.removeListener (&host);
    EXPECT_EQ (ProcessorTestTools::raw (processor, ParameterSpecs::mode.id), 1.0f);
}

TEST_F (EditorFixture, AClickThatTheHostOverridesWithinOneTickIsCorrectedAtTheNextTick)
{
    editor->timerCallback();
    auto modeButtons = Inspect::modeButtons (*editor);

    click (*modeButtons[1]);
    // Overwrites the click's value before the next tick.
    setRaw (processor, ParameterSpecs::mode.id, 0.0f);   // a host in read mode puts LowPass back at once
    // The tick relights LPF, following the parameter rather than the click.
    editor->timerCallback();

    EXPECT_EQ (litStates (modeButtons), (std::vector<bool> { true, false, false }));
}

TEST_F (EditorFixture, SlopeButtonsSetTheSlopeAndOversamplingBoxTheOversampling)
{
    // The first slope button, 6 dB, is slope 0.
    click (*Inspect::slopeButtons (*editor)[0]);
    EXPECT_EQ (ProcessorTestTools::raw (processor, ParameterSpecs::slope.id), 0.0f);

    auto& box = Inspect::oversamplingBox (*editor);
    // Item 2 is selected by default, matching the default 2x oversampling.
    EXPECT_EQ (box.getSelectedId(), 2);
    // Synchronous notification sets the parameter before the next check; item 1 gives oversampling
    // 0.
    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (ProcessorTestTools::raw (processor, ParameterSpecs::oversampling.id), 0.0f);
}

TEST_F (EditorFixture, KnobDragStartRecordsOneUndoStep)
{
    auto& knob = Inspect::cutoffSlider (*editor);
    // Asserted first so the call below never reaches an empty std::function.
    ASSERT_TRUE (knob.onDragStart != nullptr);
    // Starting a drag records one undo step before any value moves.
    knob.onDragStart();
    EXPECT_EQ (Inspect::undoSteps (*editor), 1);

    setRaw (processor, ParameterSpecs::cutoff.id, 440.0f); // through the parameter: no step
    EXPECT_EQ (Inspect::undoSteps (*editor), 1);
}

//==============================================================================
TEST_F (EditorFixture, RenderedWindowShowsItsFixedColours)
{
    // One tick first, so the mode and slope buttons are lit in the image.
    editor->timerCallback();

    struct SizeCase { int width, height; float scale; };

    // Rendered at the default size and at the maximum, 1.5 times larger.
    for (const auto& size : { SizeCase { 920, 414, 1.0f }, SizeCase { 1380, 621, 1.5f } })
    {
        editor->setSize (size.width, size.height);
        const auto image = RenderTools::renderComponent (*editor);

        // Converts design coordinates to pixels at the current scale, truncating: 673, 309 at
        // scale 1.5 becomes 1009, 463.
        auto at = [&] (float x, float y) { return juce::Point<int> ((int) (x * size.scale), (int) (y * size.scale)); };

        struct PixelCase { juce::Point<int> point; juce::uint32 argb; int tolerance; };
        const PixelCase cases[] = {
            { at (525.0f, 300.0f), 0xff050b12, 1 },            // left panel
            { at (560.0f, 370.0f), 0xff050b12, 1 },            // right panel
            { at (571.0f, 86.0f),  0xff040910, 0 },            // graph background
            { at (673.0f, 309.0f), 0xff005fcc, 0 },            // LPF lit
            { at (747.0f, 309.0f), 0xff0b1420, 0 },            // HPF off
            { at (883.0f, 351.0f), 0xff005fcc, 0 },            // 24 dB lit
            { at (5.0f, 207.0f),   0xff070d16, 2 },            // background gradient half way down
        };

        // The last field is the tolerance passed to pixelIs.
        for (const auto& c : cases)
            EXPECT_TRUE (pixelIs (image, c.point.x, c.point.y, juce::Colour (c.argb), c.tolerance)) << size.width;

        // The title is white.
        float brightest = 0.0f;
        // Scans x from 32 to 200 and y from 30 to 48 in design units, the title's area, for its
        // brightest pixel.
        for (int y = at (0.0f, 30.0f).y; y < at (0.0f, 48.0f).y; ++y)
            for (int x = at (32.0f, 0.0f).x; x < at (200.0f, 0.0f).x; ++x)
                brightest = std::max (brightest, image.getPixelAt (x, y).getBrightness());
        EXPECT_GT (brightest, 0.95f);
    }
}

//==============================================================================
TEST (TessalineAudioProcessorEditorLifetime, OpensAndClosesManyTimesWithoutLeaking)
{
    if (SanitizerTools::addressSanitizer)
        GTEST_SKIP() << "the heap is the sanitizer's own here, which mallinfo does not see (LeakSanitizer looks for leaks instead)";

    TessalineAudioProcessor processor;

    // One full life of an editor: tick, resize to the maximum, render, close, then flush the
    // queue. An ASSERT failure in here returns from this lambda only.
    auto openAndClose = [&processor]
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_EQ (processor.getActiveEditor(), editor.get());
        dynamic_cast<Editor&> (*editor).timerCallback();
        editor->setSize (1380, 621);
        RenderTools::renderComponent (*editor);
        closeEditor (processor, editor);
        deliverPendingMessages(); // what the closed editor left in the queue
    };

    // Fonts, glyphs and other framework caches fill up over the first rounds and still creep a
    // little after that; a leaked editor, or even one of its controls, would be far more.
    for (int i = 0; i < 150; ++i)
        openAndClose();

    // One editor's heap cost, measured after the warm-up rounds so the caches are already full.
    const auto before = heapInUse();
    std::unique_ptr<juce::AudioProcessorEditor> open (processor.createEditorIfNeeded());
    const auto oneEditor = (double) heapInUse() - (double) before;
    closeEditor (processor, open);
    deliverPendingMessages();

    const auto beforeRounds = heapInUse();

    for (int i = 0; i < 100; ++i)
        openAndClose();

    const auto growth = (double) heapInUse() - (double) beforeRounds;
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    // The editor must cost over 20000 bytes, so that half of it is a meaningful bound.
    EXPECT_GT (oneEditor, 20000.0);
    // For example, an editor of 60000 bytes allows 30000 bytes of growth over 100 rounds, so a
    // leak of 300 bytes or more per round fails.
    EXPECT_LT (growth, 0.5 * oneEditor) << "one editor takes " << oneEditor << " bytes; 100 rounds left " << growth;
}

//==============================================================================
TEST_F (EditorFixture, InitUndoRedoAndTheBoxesActOnTheParameters)
{
    // Indexes 24 to 26 are Init, Undo and Redo, and 19 is the preset box.
    auto& init = dynamic_cast<juce::TextButton&> (Inspect::control (*editor, 24));
    auto& undo = dynamic_cast<juce::TextButton&> (Inspect::control (*editor, 25));
    auto& redo = dynamic_cast<juce::TextButton&> (Inspect::control (*editor, 26));
    auto& presetBox = dynamic_cast<juce::ComboBox&> (Inspect::control (*editor, 19));

    EXPECT_EQ (presetBox.getText(), "Init");
    // Synchronous, so the preset is loaded before the checks run.
    presetBox.setSelectedId (6, juce::sendNotificationSync);   // "Drum Radio": band-pass, 18 dB
    EXPECT_EQ (ProcessorTestTools::raw (processor, ParameterSpecs::mode.id), 2.0f);
    EXPECT_EQ (litStates (Inspect::modeButtons (*editor)), (std::vector<bool> { false, false, true })) << "shown at once";
    // The graph shows the preset's cutoff of 950 without a timer tick.
    EXPECT_EQ (Inspect::graph (*editor).getSettings().cutoff, 950.0f);

    // Undo reverts the whole preset load in one step, putting mode back to 0; redo brings it back.
    click (undo);
    EXPECT_EQ (ProcessorTestTools::raw (processor, ParameterSpecs::mode.id), 0.0f);
    EXPECT_EQ (litStates (Inspect::modeButtons (*editor)), (std::vector<bool> { true, false, false }));
    click (redo);
    EXPECT_EQ (ProcessorTestTools::raw (processor, ParameterSpecs::cutoff.id), 950.0f);

    click (init);
    EXPECT_EQ (ProcessorTestTools::raw (processor, ParameterSpecs::cutoff.id), 20000.0f);
    // Two steps remain, the preset load and Init; undo and redo added none.
    EXPECT_EQ (Inspect::undoSteps (*editor), 2);
}

TEST (TessalineAudioProcessorEditorPresets, APresetSavedInOneEditorIsInTheNextEditorsUserBank)
{
    TessalineAudioProcessor processor;
    // Set before any editor exists, so the saved preset captures 3210 Hz.
    ProcessorTestTools::setRaw (processor, ParameterSpecs::cutoff.id, 3210.0f);

    std::unique_ptr<Editor> first (dynamic_cast<Editor*> (processor.createEditorIfNeeded()));
    // Saved under a bank name that only this editor holds.
    Inspect::library (*first).addSavedPreset ("Session Bank", "Saved In First");
    closeEditor (processor, first);

    std::unique_ptr<Editor> second (dynamic_cast<Editor*> (processor.createEditorIfNeeded()));
    const auto& userPresets = Inspect::library (*second).getUserPresets();
    const auto saved = std::find_if (userPresets.begin(), userPresets.end(), [] (const Preset& p) { return p.name == "Saved In First"; });
    ASSERT_NE (saved, userPresets.end());
    EXPECT_EQ (saved->cutoff, 3210.0f);
    EXPECT_EQ (Inspect::library (*second).getUserBankName(), "User") << "a bank name lives only as long as its editor";
    closeEditor (processor, second);

    // Removes the preset folder the save created, so later tests start without it.
    EXPECT_TRUE (getPresetFolder().deleteRecursively());
}
