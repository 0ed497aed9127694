#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <memory>
#include "CustomComponents/Kolt9_NumSlider.h"
#include "CustomComponents/SequenceStepComponent.h"
#include "CustomComponents/SequencerModAmountSlider.h"
#include "Panels/SequencerLayout.h"

class PluginAudioProcessor;
struct SequenceFile;

/** The step-sequencer page: the instrument's 64-step sequence, 16 steps at a time on four pages,
    with its first and last step, and the sequence's modulation destination, amount, mod-only
    switch and ratchet count (host parameters, bound by component name). Load and Save keep
    sequences in files, Discard Changes goes back to the sequence of the last preset or sequence
    dump, Randomize makes a new one from the old.

    The page writes the current preset's sequence record itself and sends the whole record after
    every change of it; it never waits for the instrument. Message thread only. */
class PanelSequencer : public juce::Component,
                       public juce::ComboBox::Listener,
                       public juce::Button::Listener,
                       public juce::Slider::Listener
{
public:
    explicit PanelSequencer (PluginAudioProcessor* processor);
    ~PanelSequencer() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Command 1 re-reads the sequence from the current preset; other commands do nothing. */
    void handleCommandMessage (int command) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    /** Shows the first and last step and the 16 steps of the current page, notifying nobody. */
    void updateSequencer();
    /** Shows the current values of the page's four parameters, notifying nobody. */
    void updateParametersFromFilter();

    /** Load Sequence: asks for a ".seq" file and applies it to the page and the sequence. */
    void loadSequenceFromPreset();
    /** Save Sequence: asks for a file name and writes what the page shows into it. */
    void saveSequenceToPreset();

    PluginAudioProcessor* processor;
    /** The step columns, left to right: column i edits step currentPage * 16 + i. */
    std::array<std::unique_ptr<SequenceStepComponent>, SequencerLayout::numColumns> steps;
    int currentPage = 0;
    bool lookApplied = false;

    std::unique_ptr<juce::ComboBox> seqModDest_k;
    std::array<std::unique_ptr<juce::ImageButton>, SequencerLayout::numPages> pageButtons;
    std::unique_ptr<juce::ImageButton> modOnly_k;
    std::unique_ptr<juce::ImageButton> loadSequence_k, saveSequence_k, discardChanges_k, randomize_k;
    /** Last and first step, counted from 1 (the record counts from 0). */
    std::unique_ptr<Kolt9_NumSlider> lastStep_k, firstStep_k;
    std::unique_ptr<SequencerModAmountSlider> modAmount_k;
    std::unique_ptr<juce::ImageButton> firstStepUp_k, firstStepDown_k, lastStepUp_k, lastStepDown_k, modAmountUp_k, modAmountDown_k;
    std::unique_ptr<Kolt9_NumSlider> ratchetCount_k;
    std::unique_ptr<juce::ImageButton> ratchetUp_k, ratchetDown_k;

private:
    static constexpr int firstStepId = 171, lastStepId = 172, modDestinationId = 159;

    void buildChildren();
    void choosePage (int page);
    void pointColumnsAtCurrentPage();
    void stepFieldChanged (juce::Slider& field);
    void namedFieldChanged (juce::Slider& field, int id);
    bool stepArrowClicked (juce::Button& button);
    void discardChanges();
    void randomize();

    /** The first or last step that its parameter holds, counted from 1. */
    int shownStep (int id) const;
    /** Tells the host the first or last step (from 0). The page sends the sequence itself. */
    void setStepParameter (int id, int step);
    /** Tells the host a parameter's native value. */
    void setParameter (int id, double value);
    /** Every change of the record ends so: the whole sequence to the instrument, then the page. */
    void sendSequenceAndShow();

    // Sequence files (PanelSequencerFiles.cpp).
    SequenceFile sequenceFileOfPage() const;
    /** Writes the document to the file the user agreed to (nothing for an empty file). */
    void saveSequence (const juce::File& file, const SequenceFile& document);
    void loadChosenSequence (const juce::File& chosen);
    void applySequenceFile (const SequenceFile& file);
    juce::File rememberedFolder() const;
    void rememberFolderOf (const juce::File& file);

    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelSequencer)
};
