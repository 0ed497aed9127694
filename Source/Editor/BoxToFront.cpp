#include "BoxToFront.h"

std::unique_ptr<BoxToFront> BoxToFront::forTheModalBox()
{
    auto* box = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    if (box == nullptr || ! box->isOnDesktop())
        return nullptr;
    return std::make_unique<BoxToFront> (*box);
}

BoxToFront::BoxToFront (juce::Component& b) : box (&b)
{
    startTimer (50);
}

void BoxToFront::timerCallback()
{
    auto* peer = box != nullptr ? box->getPeer() : nullptr;
    focusedTicks = peer != nullptr && peer->isFocused() ? focusedTicks + 1 : 0;
    // A box the user has minimised (with its editor) stays where the user put it.
    if (peer == nullptr || peer->isMinimised() || focusedTicks >= 20 || --ticksLeft < 0)
    {
        stopTimer();
        return;
    }

    // Asked for as a pager asks: the window manager raises the box and gives it the focus.
    if (focusedTicks == 0)
        box->toFront (true);
}
