/*
 * Keeps three forms of one mapping in step: the value tree, a locked list of entries, and an
 * atomic table for quick lookup. Edits of the tree arrive through copyFromTree, whole mappings
 * through replaceAll, and both end in setEntries, which rebuilds the list and the table. The way
 * back to the tree is handleAsyncUpdate, run directly on the message thread or triggered from
 * another one. Two flags keep the directions apart: treeBehind blocks stale tree edits,
 * updatingTree blocks echoes of the tree's own rewrite.
 */
#include "ControllerMapping.h"
#include "Parameters/ParametersManager.h"
#include "Storage/GuardedXml.h"

ControllerMapping::ControllerMapping (const ParametersManager& p) : parameters (p)
{
    // Zero is a valid parameter ID, so an unassigned controller must hold -1.
    for (auto& id : controllerToParameter)
        id = -1;
    tree.addListener (this);
}

ControllerMapping::~ControllerMapping()
{
    tree.removeListener (this);
    // An update still queued would otherwise be delivered to a destroyed object.
    cancelPendingUpdate();
}

int ControllerMapping::parameterForController (int controller) const noexcept
{
    if (! juce::isPositiveAndBelow (controller, (int) controllerToParameter.size()))
        return -1;
    // Relaxed order is enough: each number is used alone. During a replacement a reader may see
    // new values for some controllers and old ones for others.
    return controllerToParameter[(size_t) controller].load (std::memory_order_relaxed);
}

std::vector<ControllerMapping::Entry> ControllerMapping::getEntries() const
{
    std::scoped_lock guard (lock);
    return entries;
}

void ControllerMapping::replaceAll (std::vector<Entry> newEntries)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        setEntries (std::move (newEntries), Origin::messageThread);
        // Called directly, so the tree already matches when replaceAll returns.
        handleAsyncUpdate();
    }
    else
    {
        setEntries (std::move (newEntries), Origin::otherThread);
        triggerAsyncUpdate();
    }
}

void ControllerMapping::setEntries (std::vector<Entry> newEntries, Origin origin)
{
    // The table is built in a local array before locking, which keeps the parameter search out of
    // the locked part.
    std::array<int, 128> lookup;
    lookup.fill (-1);

    for (auto& e : newEntries)
    {
        // Such entries stay in the list but get no place in the lookup table.
        if (! juce::isPositiveAndBelow (e.controller, (int) lookup.size()) || e.description.isEmpty())
            continue;

        for (int id = 0; id < parameters.getNumParameters(); ++id)
            if (parameters.getRow (id)->description == e.description)
            {
                lookup[(size_t) e.controller] = id;
                // The first parameter with this description wins. If two entries name the same
                // controller, the later match replaces the earlier.
                break;
            }
    }

    // One step under the lock: a mapping that another thread puts in while the tree is being
    // copied is never overwritten by the tree's older state.
    std::scoped_lock guard (lock);
    if (origin == Origin::tree && treeBehind)
        return;

    entries = std::move (newEntries);
    for (size_t i = 0; i < lookup.size(); ++i)
        controllerToParameter[i].store (lookup[i], std::memory_order_relaxed);
    if (origin == Origin::otherThread)
        treeBehind = true;
}

void ControllerMapping::handleAsyncUpdate()
{
    std::vector<Entry> current;
    {
        std::scoped_lock guard (lock);
        // Flag and copy change under one lock: a mapping that arrives afterwards sets the flag
        // again and triggers its own update.
        treeBehind = false;
        current = entries;
    }

    // Each property change calls copyFromTree at once, which would store a half-filled tree as the
    // mapping. The lock is already released here, since a tree listener that calls getEntries
    // would otherwise lock the mutex twice.
    updatingTree = true;
    tree.removeAllProperties (nullptr);
    for (auto& e : current)
        tree.setProperty (juce::String (e.controller), e.description, nullptr);
    updatingTree = false;
}

void ControllerMapping::copyFromTree()
{
    if (updatingTree)
        return;

    // An instrument mapping that is still on its way to the tree wins over the tree's state.
    std::vector<Entry> fromTree;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        auto name = tree.getPropertyName (i);
        fromTree.push_back ({ name.toString().getIntValue(), tree[name].toString() });
    }
    setEntries (std::move (fromTree), Origin::tree);
}

juce::String ControllerMapping::toXmlText (const std::vector<Entry>& entries)
{
    juce::XmlElement xml ("CCMAPPING");
    for (auto& e : entries)
        xml.setAttribute (juce::String (e.controller), e.description);
    return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

bool ControllerMapping::loadFromXmlText (const juce::String& text)
{
    // The text comes from the properties file, which anything may have changed.
    auto xml = GuardedXml::parse (text);
    if (xml == nullptr)
        return false;

    std::vector<Entry> loaded;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        loaded.push_back ({ xml->getAttributeName (i).getIntValue(), xml->getAttributeValue (i) });

    // An element without attributes is valid and clears the mapping.
    replaceAll (std::move (loaded));
    return true;
}
