/*
 * Fills the librarian's preset table in stages: the folder listing gives the files, allRows holds
 * one XML row for each of them, and rowsElement holds copies of the rows that pass the search.
 * loadData() rebuilds allRows only when the listing's generation has moved, then filters and
 * sorts. Sorting orders allRows and copies the shown rows out again, so the filter survives it. A
 * row refers to its file by fileId, an index into presets and presetFiles that stays right through
 * sorting but only until the next rebuild.
 */
#include "PresetsDisplay.h"
#include "Librarian/PresetsDisplayCells.h"
#include "Look/EmbeddedFonts.h"
#include "Panels/PanelLibrarian.h"
#include "PluginProcessor.h"

namespace
{
    // The instrument's own names of the categories a preset can carry.
    const char* const builtInCategories[SysexReader::numCategories] = {
        "MISC", "CLASSIC", "DUO", "DRONE", "NOISE", "BASS", "LEAD", "BRASS", "WOODWIND", "SOUND FX", "KEYS",
        "ORGANS", "SYNC", "STRINGS", "PADS", "EVOLVING", "DISTORTED", "VOX", "ARP", "SEQUENCE", "PERCUSSION", "USER"
    };

    // The width at which the row height and column widths in resized() apply unscaled.
    constexpr float designWidth = 561.0f;
}

PresetsDisplay::PresetsDisplay (PanelLibrarian* owner)
    : librarian (owner), nameFont (EmbeddedFonts::gothamBook (12.0f))
{
    const auto& folders = librarian->processor->getFolders();
    editorDataFolder = folders.dataFolder;
    libraryFolder = folders.presetsLibraryFolder;

    // Has to come before the columns are added below, which are read from this XML.
    createTableXml();
    rebuildCategoryList();

    addAndMakeVisible (presetTable);
    presetTable.setModel (this);
    for (auto* column : columnsElement->getChildIterator())
        presetTable.getHeader().addColumn (column->getStringAttribute ("name"), column->getIntAttribute ("columnId"),
                                           column->getIntAttribute ("width"), 50, 500,
                                           juce::TableHeaderComponent::defaultFlags);
    // The header is hidden by its height of 0, but its columns still decide how wide the cells
    // are.
    presetTable.setHeaderHeight (0);
    presetTable.getHeader().setPopupMenuActive (false);
    presetTable.setRowHeight (20);
    presetTable.setMultipleSelectionEnabled (true);
    presetTable.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    presetTable.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    presetTable.setOutlineThickness (1);

    auto& viewport = *presetTable.getViewport();
    viewport.setScrollBarsShown (true, false);
    viewport.getVerticalScrollBar().setAutoHide (false);
    viewport.setScrollBarThickness (14);

    // Calls resized(), which sets the widths of columns 1 and 2, so both must be in the header by
    // now.
    setSize (230, 400);
    currentFolder = libraryFolder;
}

PresetsDisplay::~PresetsDisplay()
{
    for (auto timer : { 0, 1, 2 })
        stopTimer (timer);
    // The table is destroyed after this body has run and must not call back into a model that is
    // going away.
    presetTable.setModel (nullptr);
}

void PresetsDisplay::createTableXml()
{
    // tableXml owns the tree; columnsElement and rowsElement only point into it and are valid as
    // long as it lives.
    tableXml = std::make_unique<juce::XmlElement> ("TABLE");
    columnsElement = tableXml->createNewChildElement ("COLUMNS");
    rowsElement = tableXml->createNewChildElement ("DATA");

    // The name of a column is also the attribute that rows carry, which is how
    // getAttributeNameForColumnId() turns a column number into something to sort by.
    auto* category = columnsElement->createNewChildElement ("COLUMN");
    category->setAttribute ("columnId", 1);
    category->setAttribute ("name", "category");
    category->setAttribute ("width", 60);

    auto* name = columnsElement->createNewChildElement ("COLUMN");
    name->setAttribute ("columnId", 2);
    name->setAttribute ("name", "name");
    name->setAttribute ("width", 100);
}

void PresetsDisplay::rebuildCategoryList()
{
    // Built in, not read from the category file: the table shows what the instrument calls them.
    categoryList = std::make_unique<juce::XmlElement> ("CATEGORY");
    for (auto* name : builtInCategories)
        categoryList->createNewChildElement ("ITEM")->setAttribute ("Name", name);
}

//============================================================================== loading
void PresetsDisplay::loadData (const juce::File& folder)
{
    rebuildCategoryList();
    // Kept even when the folder is missing, so reload() tries it again. In that case the rows
    // already shown stay.
    currentFolder = folder;
    if (! folder.isDirectory())
        return;

    const auto& listed = listing.list (folder, searchSubfolders);
    // An unchanged generation means the same entries in the same order, so allRows, its sort order
    // and the file ids can be used again.
    if (listing.getGeneration() != allRowsGeneration)
        rebuildAllRows (listed);

    // The names as the presets hold them: an empty name never matches a search.
    rowsSearch = searchText;
    fillRowsFromAllRows ([&listed, this] (int fileIndex)
    {
        return rowsSearch.isEmpty() || listed[(size_t) fileIndex].name.containsIgnoreCase (rowsSearch);
    });

    // The sort updates the table itself. Without the two sort buttons there is no order to read,
    // and the rows stay in the order of allRows.
    if (librarian->sortByCategory_k != nullptr && librarian->sortByName_k != nullptr)
        applyPageSort();
    else
        presetTable.updateContent();

    presetNameHasChanged();
}

void PresetsDisplay::rebuildAllRows (const std::vector<PresetFolderListing::Entry>& listed)
{
    presets.clearQuick();
    presetFiles.clearQuick();
    presets.ensureStorageAllocated ((int) listed.size());
    presetFiles.ensureStorageAllocated ((int) listed.size());

    juce::StringArray categoryNames;
    for (auto* category : categoryList->getChildIterator())
        categoryNames.add (category->getStringAttribute ("Name"));

    allRows->deleteAllChildElements();
    for (auto& entry : listed)
    {
        // Both arrays are filled in listing order, so the position of a file in them equals the
        // fileId written below.
        presets.add (entry.preset);
        presetFiles.add (entry.file);
    }

    // From the last file back to the first: prepending keeps the order and, unlike appending,
    // does not walk the whole list for every row.
    for (int fileIndex = (int) listed.size(); --fileIndex >= 0;)
    {
        const auto& entry = listed[(size_t) fileIndex];
        auto* item = new juce::XmlElement ("ITEM");
        item->setAttribute ("name", entry.name.isEmpty() ? juce::String ("(empty)") : entry.name);
        item->setAttribute ("fileId", fileIndex);
        // A number past the end of the category list falls back to the first category instead of
        // leaving the cell blank.
        item->setAttribute ("category", categoryNames[entry.category < categoryNames.size() ? entry.category : 0]);
        allRows->prependChildElement (item);
    }

    allRowsGeneration = listing.getGeneration();
    // The new rows stand in the listing's order, by file name, which is no column's order.
    // Clearing this makes the next sortOrderChanged() sort them.
    allRowsSort = {};
}

void PresetsDisplay::fillRowsFromAllRows (const std::function<bool (int fileIndex)>& shows)
{
    // The choice is made in full before the old rows are deleted. The rows are then copied,
    // because an XML element belongs to one parent and allRows must keep its own.
    std::vector<const juce::XmlElement*> shown;
    for (auto* item : allRows->getChildIterator())
        if (shows (item->getIntAttribute ("fileId")))
            shown.push_back (item);

    rowsElement->deleteAllChildElements();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        rowsElement->prependChildElement (new juce::XmlElement (**it));

    // The copies follow the order of allRows, so they count as sorted the same way.
    rowsSort = allRowsSort;
    // Counting the children walks the whole list, so the number is kept for getNumRows(), which
    // the table asks for often.
    rowCount = rowsElement->getNumChildElements();
}

void PresetsDisplay::reload()
{
    loadData (currentFolder);
}

void PresetsDisplay::applyPageSort()
{
    auto& byCategory = *librarian->sortByCategory_k;
    auto& byName = *librarian->sortByName_k;
    // The opacity of the buttons is the record of the active column: sortOrderChanged() gives that
    // one 1.0 and the other 0.4. The toggle state of the active button gives the direction.
    if (byCategory.getAlpha() != 1.0f)
        sortOrderChanged (2, byName.getToggleState());
    else
        sortOrderChanged (1, byCategory.getToggleState());
}

//============================================================================== sorting
PresetsDisplay::DataSorter::DataSorter (const juce::String& attributeToSortBy, bool forwards)
    : sortAttribute (attributeToSortBy), sign (forwards ? 1 : -1)
{
}

int PresetsDisplay::DataSorter::compareElements (juce::XmlElement* first, juce::XmlElement* second) const
{
    return compareValues (first->getStringAttribute (sortAttribute), second->getStringAttribute (sortAttribute));
}

int PresetsDisplay::DataSorter::compareValues (const juce::String& first, const juce::String& second) const
{
    // Natural order puts "Bass 2" before "Bass 10", ignoring case. The sign turns the result round
    // for a backwards sort, and equal values stay equal.
    return sign * first.compareNatural (second, false);
}

void PresetsDisplay::DataSorter::sort (juce::XmlElement& parent) const
{
    // Each row's value is looked up once, not at every comparison.
    std::vector<std::pair<juce::String, juce::XmlElement*>> keyed;
    keyed.reserve ((size_t) parent.getNumChildElements());
    for (auto* child : parent.getChildIterator())
        keyed.push_back ({ child->getStringAttribute (sortAttribute), child });

    // Rows of equal value, such as those of one category, come in no promised order among
    // themselves.
    std::sort (keyed.begin(), keyed.end(), [this] (const auto& a, const auto& b) { return compareValues (a.first, b.first) < 0; });

    // The framework's list of children has no cheap way to reorder in place: the rows are
    // copied in their new order and the old ones go.
    std::vector<juce::XmlElement*> sorted;
    sorted.reserve (keyed.size());
    for (auto& [value, child] : keyed)
        sorted.push_back (new juce::XmlElement (*child));
    // The copies have to exist by now: this deletes the elements that keyed points to.
    parent.deleteAllChildElements();
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        parent.prependChildElement (*it);
}

void PresetsDisplay::sortOrderChanged (int columnId, bool isForwards)
{
    if (columnId == 0)
        return;

    // Every listed file is sorted once per listing and order; the rows follow that order, so a
    // keystroke of the search does not sort again.
    const SortOrder order { columnId, isForwards };
    // A search that leaves the order alone finds rowsSort equal already, as the filter took it
    // over from allRows, and skips straight to the redraw.
    if (rowsSort != order)
    {
        if (allRowsSort != order)
        {
            DataSorter (getAttributeNameForColumnId (columnId), isForwards).sort (*allRows);
            allRowsSort = order;
        }

        // Remembers which files are on show, as the refill deletes the rows that tell it. With
        // files 2 and 5 shown out of 8, only those two flags are set, and the refill picks the
        // same two in the new order.
        std::vector<bool> shown ((size_t) presetFiles.size(), false);
        for (auto* item : rowsElement->getChildIterator())
            if (const auto fileIndex = item->getIntAttribute ("fileId"); juce::isPositiveAndBelow (fileIndex, presetFiles.size()))
                shown[(size_t) fileIndex] = true;
        fillRowsFromAllRows ([&shown] (int fileIndex) { return shown[(size_t) fileIndex]; });
    }

    presetTable.updateContent();
    presetTable.repaint();

    if (librarian->sortByCategory_k != nullptr && librarian->sortByName_k != nullptr)
    {
        // Not only for looks: applyPageSort() reads the active column back from these values.
        librarian->sortByCategory_k->setAlpha (columnId == 1 ? 1.0f : 0.4f);
        librarian->sortByName_k->setAlpha (columnId == 1 ? 0.4f : 1.0f);
    }
}

juce::String PresetsDisplay::getAttributeNameForColumnId (int columnId) const
{
    for (auto* column : columnsElement->getChildIterator())
        if (column->getIntAttribute ("columnId") == columnId)
            return column->getStringAttribute ("name");
    return {};
}

//============================================================================== presets by file index
juce::String PresetsDisplay::getPresetName (int fileIndex) const
{
    // An index outside the array, such as the -1 of a row that does not exist, gives a null preset
    // and so an empty name.
    auto preset = presets[fileIndex];
    return preset != nullptr ? preset->getPresetName() : juce::String();
}

int PresetsDisplay::getCategoryId (int fileIndex) const
{
    auto preset = presets[fileIndex];
    return preset != nullptr ? preset->getPresetCategory() : 0;
}

bool PresetsDisplay::rowMatchLoadedFile (int fileIndex) const
{
    // getReference() does not check its index, so the range is tested first.
    return juce::isPositiveAndBelow (fileIndex, presetFiles.size()) && presetFiles.getReference (fileIndex) == librarian->loadedFile;
}

void PresetsDisplay::presetNameHasChanged()
{
    // Raises a flag on the page and does no work here, so it is cheap to call after each load.
    librarian->presetListChanged = true;
}

int PresetsDisplay::fileIndexOfRow (int row) const
{
    // A row past the last one has no element and gives -1, which the lookups by file index above
    // accept.
    auto* item = rowsElement->getChildElement (row);
    return item != nullptr ? item->getIntAttribute ("fileId", -1) : -1;
}

//============================================================================== painting and layout
void PresetsDisplay::paint (juce::Graphics& g)
{
    if (dropHighlight || dragOver)
        g.fillAll (juce::Colours::lightcoral.withAlpha (0.2f));
}

void PresetsDisplay::resized()
{
    presetTable.setBounds (getLocalBounds());
    // A width of 0 would divide by zero below.
    if (getWidth() <= 0)
        return;

    // At a width of 374 the scale is 1.5, which gives rows 13 high and columns 120 and 192 wide.
    // The header holds the widths between the 50 and 500 set in the constructor.
    const auto scale = designWidth / (float) getWidth();
    presetTable.setRowHeight (juce::jmax (1, (int) (20.0f / scale)));
    presetTable.getHeader().setColumnWidth (1, (int) (180.0f / scale));
    presetTable.getHeader().setColumnWidth (2, (int) (288.0f / scale));
}

int PresetsDisplay::getNumRows()
{
    return rowCount;
}

void PresetsDisplay::paintRowBackground (juce::Graphics& g, int, int width, int height, bool rowIsSelected)
{
    g.setColour (juce::Colours::darkgrey);
    g.fillRect (0, height - 1, width, 1);
    if (rowIsSelected)
        g.fillAll (juce::Colours::lightyellow.withAlpha (0.15f));
}

int PresetsDisplay::getColumnAutoSizeWidth (int columnId)
{
    return columnId == 1 ? 180 : columnId == 2 ? 400 : 20;
}

void PresetsDisplay::selectedRowsChanged (int)
{
    // An edit in progress belongs to the earlier selection, so it ends when the selection moves.
    exitEditing();
}

void PresetsDisplay::clearDropHighlight()
{
    dropHighlight = false;
    repaint();
}
