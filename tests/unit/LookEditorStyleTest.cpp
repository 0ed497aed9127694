// EditorLook::setOverallStyle: looks by JUCE type and size, the numeric fields' labels, and that
// a page styled again while the window is scaled keeps the looks of its design size.

#include "CustomComponents/Kolt9_NumSlider.h"
#include "CustomComponents/SequencerModAmountSlider.h"
#include "CustomComponents/SetupVarianceSlider.h"
#include "Look/EditorLook.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
// Owns the controls a test puts on it and lets go of their looks before they are deleted. Only
// direct children are visited, and a Page placed inside another Page clears its own children when
// it is deleted in turn.
struct Page : juce::Component
{
    ~Page() override
    {
        // The destructor body runs before the member `owned` is destroyed, so the children still
        // exist and are still listed here.
        for (auto* c : getChildren())
            c->setLookAndFeel (nullptr);
    }

    // Builds a control from whatever constructor arguments it needs and gives it its size. The
    // page keeps ownership, so the returned reference is good for as long as the page lives.
    // Nothing is styled here; that waits for the test's call to setOverallStyle.
    template <typename C, typename... Args>
    C& add (int w, int h, Args&&... args)
    {
        auto* c = new C (std::forward<Args> (args)...);
        owned.add (c);
        addAndMakeVisible (c);
        c->setSize (w, h);
        return *c;
    }

    juce::OwnedArray<juce::Component> owned;
};

class LookEditorStyle : public ::testing::Test
{
protected:
    // Declared before `page`, so it is destroyed after it: controls hold plain references to looks
    // that `look` owns, and must be gone or detached first.
    EditorLook look;
    Page page;
};

TEST_F (LookEditorStyle, SlidersGetTheirLookByExactSize)
{
    struct Case { int w; int h; juce::LookAndFeel* expected; };
    // Neighbouring sizes show where each match ends: 126 x 127 is still a big knob, while 126 x
    // 128 falls back to the slider thumb. One row separates the two switches, 88 high for six
    // positions and 87 for four.
    const Case cases[] = {
        { 126, 126, &look.getKnobBig() }, { 126, 127, &look.getKnobBig() }, { 126, 128, &look.getSliderThumb() },
        { 72, 78, &look.getKnobSmall() }, { 72, 77, &look.getSliderThumb() },
        { 34, 167, &look.getWheel() },
        { 76, 88, &look.getChickenheadX6() }, { 76, 87, &look.getChickenheadX4() }, { 75, 88, &look.getSliderThumb() },
        { 200, 20, &look.getSliderThumb() },
    };
    // Filled in the order of `cases`, so index i pairs a slider with its expected look after one
    // styling pass over all sizes.
    std::vector<juce::Slider*> sliders;
    for (const auto& c : cases)
        sliders.push_back (&page.add<juce::Slider> (c.w, c.h));

    look.setOverallStyle (&page);

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        EXPECT_EQ (&sliders[i]->getLookAndFeel(), cases[i].expected) << cases[i].w << " x " << cases[i].h;
        EXPECT_TRUE (sliders[i]->getSliderSnapsToMousePosition());
        // Expected for every size, the thumb fallback included. An unstyled slider reports 1.0, as
        // the grandchildren test checks, so 0.5 shows that the styling reached this one.
        EXPECT_DOUBLE_EQ (sliders[i]->getVelocitySensitivity(), 0.5);
        EXPECT_EQ (sliders[i]->getVelocityThreshold(), 1);
        EXPECT_DOUBLE_EQ (sliders[i]->getVelocityOffset(), 0.0);
        EXPECT_TRUE (sliders[i]->getVelocityModeIsSwappable());
    }
}

TEST_F (LookEditorStyle, ButtonsGetTheHandCursorAndAKeyLookAtKeySizes)
{
    // A look of its own gives `other` a known pointer to compare with, which an inherited default
    // would not.
    juce::LookAndFeel_V4 own;
    auto& rectangle = page.add<juce::ImageButton> (36, 24);
    auto& rectangleTall = page.add<juce::ImageButton> (36, 25);
    auto& round = page.add<juce::ImageButton> (26, 26);
    auto& other = page.add<juce::TextButton> (36, 26);
    other.setLookAndFeel (&own);

    look.setOverallStyle (&page);

    EXPECT_EQ (&rectangle.getLookAndFeel(), &look.getPushbuttonRectangle());
    EXPECT_EQ (&rectangleTall.getLookAndFeel(), &look.getPushbuttonRectangle());
    EXPECT_EQ (&round.getLookAndFeel(), &look.getPushbuttonRound());
    EXPECT_EQ (&other.getLookAndFeel(), &own) << "any other size keeps its look";
    // The casts give the list a single element type, since the buttons are of different classes.
    // `other` is included because the cursor is set even where the look is left alone.
    for (juce::Component* b : { (juce::Component*) &rectangle, (juce::Component*) &round, (juce::Component*) &other })
        EXPECT_EQ (b->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (LookEditorStyle, ComboBoxesAndTextEditors)
{
    auto& box = page.add<juce::ComboBox> (120, 20);
    auto& editor = page.add<juce::TextEditor> (120, 20);
    editor.setText ("abc");

    look.setOverallStyle (&page);

    EXPECT_EQ (&box.getLookAndFeel(), &look.getComboBoxLook());
    EXPECT_EQ (box.findColour (juce::ComboBox::arrowColourId), juce::Colour (0xffc89632));
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colour (0xffc89632));
    for (auto id : { juce::ComboBox::buttonColourId, juce::ComboBox::outlineColourId, juce::ComboBox::backgroundColourId })
        EXPECT_EQ (box.findColour (id), juce::Colour (0x00000000));
    EXPECT_EQ (box.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // The typeface is compared by pointer and the height on its own, because a font can have the
    // right face at the wrong size.
    EXPECT_EQ (editor.getFont().getTypefacePtr(), look.getFont().getTypefacePtr());
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 11.0f);
}

void expectNumericLabelColours (juce::Label& label)
{
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xffc89632));
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colour (0x00000000));
    EXPECT_EQ (label.findColour (juce::Label::outlineColourId), juce::Colour (0x00000000));
    EXPECT_EQ (label.findColour (juce::Label::backgroundWhenEditingColourId), juce::Colours::white);
    EXPECT_EQ (label.findColour (juce::Label::textWhenEditingColourId), juce::Colours::black);
    EXPECT_EQ (label.findColour (juce::Label::outlineWhenEditingColourId), juce::Colour (0x00000000));
}

TEST_F (LookEditorStyle, NumericFieldsGetTheSliderTreatmentAndTheirLabelsTheDisplayFont)
{
    auto& num = page.add<Kolt9_NumSlider> (40, 20, "Velocity");
    auto& variance = page.add<SetupVarianceSlider> (50, 20, "variance");
    auto& modAmount = page.add<SequencerModAmountSlider> (50, 20, "ModAmount");
    // Starts away from 11, so the height checked at the end can only come from the styling.
    modAmount.getLabel()->setFont (juce::Font (17.0f));
    // Read before styling, because these two labels must come out with the height their own
    // constructors gave them.
    const float numHeight = num.getLabel()->getFont().getHeight();
    const float varianceHeight = variance.getLabel()->getFont().getHeight();

    look.setOverallStyle (&page);

    EXPECT_TRUE (num.getSliderSnapsToMousePosition());
    // 40 x 20 matches no knob, wheel or switch size, so the field takes the fallback look.
    EXPECT_EQ (&num.getLookAndFeel(), &look.getSliderThumb());
    for (auto* label : { num.getLabel(), variance.getLabel(), modAmount.getLabel() })
    {
        expectNumericLabelColours (*label);
        EXPECT_EQ (label->getFont().getTypefacePtr(), look.getFont().getTypefacePtr());
    }
    EXPECT_FLOAT_EQ (num.getLabel()->getFont().getHeight(), numHeight) << "keeps its own height";
    EXPECT_FLOAT_EQ (variance.getLabel()->getFont().getHeight(), varianceHeight);
    // At 1.0 a label may not squeeze its text horizontally to make it fit.
    EXPECT_FLOAT_EQ (num.getLabel()->getMinimumHorizontalScale(), 1.0f);
    EXPECT_FLOAT_EQ (modAmount.getLabel()->getFont().getHeight(), 11.0f) << "the mod amount takes the font at 11";
}

TEST_F (LookEditorStyle, GrandchildrenAreNotStyledAndEmptyContainersAreFine)
{
    auto& group = page.add<Page> (300, 300);
    // 126 x 126 would get the big knob if the styling went down more than one level.
    auto& inner = group.add<juce::Slider> (126, 126);
    // A component without a look of its own asks its parents, so an unchanged pointer also shows
    // that `group` was given none.
    auto* before = &inner.getLookAndFeel();

    look.setOverallStyle (&page);
    EXPECT_EQ (&inner.getLookAndFeel(), before);
    EXPECT_DOUBLE_EQ (inner.getVelocitySensitivity(), 1.0) << "velocity parameters untouched";

    juce::Component empty;
    // Neither call has a result to compare; the test passes when both return.
    look.setOverallStyle (&empty);
    look.setOverallStyle (nullptr);
}

TEST_F (LookEditorStyle, StylingAgainAtAnotherWindowSizeKeepsTheDesignLooks)
{
    auto& knob = page.add<juce::Slider> (126, 127);
    auto& fourWay = page.add<juce::Slider> (76, 87);
    auto& sixWay = page.add<juce::Slider> (76, 88);
    auto& key = page.add<juce::ImageButton> (36, 24);

    look.setOverallStyle (&page);

    // The window is shown at 70 %: every control is smaller, then the page is styled once more.
    knob.setSize (88, 89);
    fourWay.setSize (53, 61);
    sixWay.setSize (53, 62);
    key.setSize (25, 17);
    // None of the reduced sizes is in the size table, so choosing by current size would turn all
    // three sliders into thumbs. The expected looks follow from the first call: 76 x 87 stays a
    // four-way switch although it now measures 53 x 61.
    look.setOverallStyle (&page);

    EXPECT_EQ (&knob.getLookAndFeel(), &look.getKnobBig());
    EXPECT_EQ (&fourWay.getLookAndFeel(), &look.getChickenheadX4());
    EXPECT_EQ (&sixWay.getLookAndFeel(), &look.getChickenheadX6());
    EXPECT_EQ (&key.getLookAndFeel(), &look.getPushbuttonRectangle());
}

TEST_F (LookEditorStyle, AControlFirstStyledBeforeItHasASizeIsStyledAtItsLaterSize)
{
    // A zero size must not be kept as the design size. The first pass gives the fallback, and 72 x
    // 78 then counts as if seen for the first time.
    auto& knob = page.add<juce::Slider> (0, 0);
    look.setOverallStyle (&page);
    EXPECT_EQ (&knob.getLookAndFeel(), &look.getSliderThumb());

    knob.setSize (72, 78);
    look.setOverallStyle (&page);
    EXPECT_EQ (&knob.getLookAndFeel(), &look.getKnobSmall());
}

TEST (LookEditorLook, StripsAreSharedThroughTheImageCache)
{
    // Two editors' looks and a panel's own instance draw from one decoded strip.
    EditorLook first, second;
    Knob_big_LookAndFeel panelsOwn;
    juce::Slider slider;
    slider.setSize (126, 126);
    slider.setRange (0.0, 16383.0);
    slider.setValue (8192.0);

    juce::Image a (juce::Image::ARGB, 126, 126, true), b (juce::Image::ARGB, 126, 126, true);
    {
        // The block ends both Graphics objects before any pixel is read, so that all drawing has
        // reached the images.
        juce::Graphics ga (a), gb (b);
        first.getKnobBig().drawRotarySlider (ga, 0, 0, 126, 126, 0.5f, 0.0f, 1.0f, slider);
        panelsOwn.drawRotarySlider (gb, 0, 0, 126, 126, 0.5f, 0.0f, 1.0f, slider);
    }
    EXPECT_EQ (a.getPixelAt (63, 20), b.getPixelAt (63, 20));
    // Two blank images would pass the comparison above as well; this rules that out.
    EXPECT_GT (a.getPixelAt (63, 63).getAlpha(), 200) << "the knob is drawn";

    // Image is a handle to shared pixel data, so each holder of this strip raises the count, while
    // a strip decoded separately would have a count of its own.
    const auto cached = juce::ImageCache::getFromMemory (BinaryData::knob_big_png, BinaryData::knob_big_pngSize);
    EXPECT_GE (cached.getReferenceCount(), 4) << "the cache, two editors' looks and the panel's own";
}
} // namespace
