/*
 * Opens an xlsx template, hands out its worksheets to be filled and writes the result as a new
 * package. The constructor follows the relationships from the package root to the workbook and on
 * to its sheets, shared strings and calculation chain; a sheet's own XML is read only when it is
 * first asked for. Saving edits the surrounding parts first, then goes through the template's
 * entries, replacing the changed ones and copying the others. The XML of changed sheets is
 * produced while libzip closes the archive, so the streams, the buffers and the template must stay
 * alive until then.
 */
#include "platform/xlsx/xlsx_workbook.h"

#include "platform/xlsx/shared_strings.h"
#include "platform/xlsx/sheet_xml_stream.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xml_text.h"
#include "platform/xlsx/zip_reader.h"
#include "platform/xlsx/zip_stream_source.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>
#include <zip.h>

#include <cstring>
#include <string_view>

namespace tovrel::xlsx {

namespace {

constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kSharedStringsContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
// Deflate level of the package parts written: the sheet of a large export is most of the file, and
// level 1 packs it nearly as small as the default in a fraction of the time.
constexpr zip_uint32_t kCompressionLevel = 1;

const QString kContentTypesPart = QStringLiteral("[Content_Types].xml");
const QString kPackageRelationshipsPart = QStringLiteral("_rels/.rels");

// Relationship types end the same in the transitional and the strict vocabulary.
bool hasType(pugi::xml_node relationship, std::string_view suffix) {
    // The suffixes passed in begin with a slash, so "/worksheet" matches a type ending in
    // "relationships/worksheet" but not one whose last segment merely ends in that word.
    const std::string_view type = relationship.attribute("Type").as_string();
    return type.size() >= suffix.size() && type.substr(type.size() - suffix.size()) == suffix;
}

// Gives the first match in file order, or a null node, which callers test as false.
pugi::xml_node findRelationship(pugi::xml_node relationships, std::string_view typeSuffix) {
    for (pugi::xml_node relationship : relationships.children("Relationship"))
        if (hasType(relationship, typeSuffix)) return relationship;
    return {};
}

// "xl/workbook.xml" gives "xl"; a part at the package root gives an empty string.
QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// The relationships of a part lie in a _rels folder beside it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels". The extra 1 skips the slash after the folder; a part at the root
// has none.
QString relationshipsPartOf(const QString& part) {
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

// A relationship target as a part name of the package (no leading slash).
QString resolveTarget(const QString& sourceFolder, const char* target) {
    // From folder "xl", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and so does
    // "/xl/worksheets/sheet1.xml", which counts from the package root. cleanPath folds any "../"
    // so that the result can be compared with entry names.
    const QString text = QString::fromUtf8(target);
    if (text.startsWith(u'/')) return QDir::cleanPath(text.mid(1));
    return QDir::cleanPath(sourceFolder.isEmpty() ? text : sourceFolder + u'/' + text);
}

// Whitespace text is kept here too, so a part that is edited and serialized again keeps its
// blanks. path serves only the error message.
void parsePart(pugi::xml_document& document, const ZipReader& package, const QString& part,
               const QString& path) {
    const QByteArray xml = package.read(part);
    const pugi::xml_parse_result parsed = document.load_buffer(
        xml.constData(), static_cast<std::size_t>(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed)
        throw XlsxError(QStringLiteral("%1 의 %2 이(가) 손상되었습니다: %3")
                            .arg(path, part, QString::fromUtf8(parsed.description())));
}

// The r:id of a <sheet>, whatever prefix the relationships namespace was given.
const char* relationshipId(pugi::xml_node sheet) {
    // The colon in the suffix keeps sheetId from matching, and the length test asks for a prefix
    // before it. Without such an attribute the result is an empty string.
    for (pugi::xml_attribute attribute : sheet.attributes()) {
        const std::string_view name = attribute.name();
        if (name.size() > 3 && name.substr(name.size() - 3) == ":id") return attribute.value();
    }
    return "";
}

// Used when zip_open fails and there is no archive to ask. The text must be copied before
// zip_error_fini, which releases what the error holds.
QString zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

// The package parts around the sheets that a save may change.
struct XlsxWorkbook::Parts {
    // Part names are kept as the archive has them, without a leading slash; the content types list
    // them with one.
    QString workbook;
    QString workbookRelationships;
    QString sharedStrings;
    QString calcChain; // empty when the template has none
    pugi::xml_document contentTypes;
    pugi::xml_document workbookXml;
    pugi::xml_document relationships;
    // The flags decide which documents a save serializes; a part whose flag is unset is copied
    // from the template. They are not reset after a save, so later saves write the edited parts
    // again.
    bool contentTypesChanged = false;
    bool workbookChanged = false;
    bool relationshipsChanged = false;

    void registerSharedStrings();
    void dropCalcChain();
    void recalculateOnOpen();
};

// Makes the string table known in both places a package lists it, the workbook's relationships and
// the content types. Each is checked first, so repeated calls add nothing twice.
void XlsxWorkbook::Parts::registerSharedStrings() {
    pugi::xml_node list = relationships.document_element();
    if (!findRelationship(list, "/sharedStrings")) {
        QString id;
        // Takes the lowest free number: with rId1, rId2 and rId4 in use, the new id is rId3.
        for (int n = 1; id.isEmpty(); ++n) {
            const QString candidate = QStringLiteral("rId%1").arg(n);
            if (!list.find_child_by_attribute("Relationship", "Id", candidate.toUtf8().constData()))
                id = candidate;
        }
        pugi::xml_node added = list.append_child("Relationship");
        added.append_attribute("Id") = id.toUtf8().constData();
        added.append_attribute("Type") = (std::string(kRelationshipsNamespace) + "/sharedStrings").c_str();
        // The target counts from the workbook's folder. It agrees with the name the constructor
        // falls back to when the template has no such relationship, which is the only case that
        // gets here.
        added.append_attribute("Target") = "sharedStrings.xml";
        relationshipsChanged = true;
    }
    pugi::xml_node types = contentTypes.document_element();
    const QByteArray partName = (u'/' + sharedStrings).toUtf8();
    if (!types.find_child_by_attribute("Override", "PartName", partName.constData())) {
        pugi::xml_node added = types.append_child("Override");
        added.append_attribute("PartName") = partName.constData();
        added.append_attribute("ContentType") = kSharedStringsContentType;
        contentTypesChanged = true;
    }
}

// The calculation chain lists formula cells in the order they were last calculated; once
// cells change it may name cells that hold no formula, which readers report as damage.
void XlsxWorkbook::Parts::dropCalcChain() {
    if (calcChain.isEmpty()) return;
    // calcChain itself keeps its value, because saveAs() still needs the name to leave the entry
    // out of the copy.
    if (pugi::xml_node chain = findRelationship(relationships.document_element(), "/calcChain")) {
        relationships.document_element().remove_child(chain);
        relationshipsChanged = true;
    }
    pugi::xml_node types = contentTypes.document_element();
    for (pugi::xml_node type : types.children("Override")) {
        if (QString::fromUtf8(type.attribute("PartName").as_string())
                .compare(u'/' + calcChain, Qt::CaseInsensitive) == 0) {
            types.remove_child(type);
            contentTypesChanged = true;
            // The loop must end here: its iterator stands on the node just removed.
            break;
        }
    }
}

// Formulas of the template may read the cells we set: their stored results would be stale.
void XlsxWorkbook::Parts::recalculateOnOpen() {
    pugi::xml_node root = workbookXml.document_element();
    pugi::xml_node calcPr = root.child("calcPr");
    if (!calcPr) {
        // calcPr has its place in the element order, before these.
        static const char* const later[] = {"oleSize",        "customWorkbookViews", "pivotCaches",
                                            "smartTagPr",     "smartTagTypes",       "webPublishing",
                                            "fileRecoveryPr", "webPublishObjects",   "extLst"};
        pugi::xml_node before;
        // Finds the first child that belongs after calcPr. With the children sheets, definedNames
        // and extLst, calcPr goes before extLst; if none of the names occurs, it goes last.
        for (pugi::xml_node child : root.children()) {
            for (const char* name : later)
                if (std::strcmp(child.name(), name) == 0) before = child;
            if (before) break;
        }
        calcPr = before ? root.insert_child_before("calcPr", before) : root.append_child("calcPr");
    }
    pugi::xml_attribute full = calcPr.attribute("fullCalcOnLoad");
    if (!full) full = calcPr.append_attribute("fullCalcOnLoad");
    full = "1";
    workbookChanged = true;
}

// Reads the parts around the sheets but no sheet. Throws XlsxError when the file is no workbook,
// has a damaged part or holds no worksheet.
XlsxWorkbook::XlsxWorkbook(const QString& templatePath)
    : m_templatePath(templatePath), m_template(std::make_unique<ZipReader>(templatePath)),
      m_parts(std::make_unique<Parts>()) {
    const ZipReader& package = *m_template;
    if (!package.contains(kContentTypesPart) || !package.contains(kPackageRelationshipsPart))
        throw XlsxError(QStringLiteral("통합 문서(xlsx)가 아닙니다: %1").arg(templatePath));

    pugi::xml_document packageRelationships;
    parsePart(packageRelationships, package, kPackageRelationshipsPart, templatePath);
    const pugi::xml_node office =
        findRelationship(packageRelationships.document_element(), "/officeDocument");
    if (!office) throw XlsxError(QStringLiteral("통합 문서(xlsx)가 아닙니다: %1").arg(templatePath));

    Parts& parts = *m_parts;
    // Targets in the package's own relationships count from the root, hence the empty folder;
    // those of the workbook below count from its folder.
    parts.workbook = resolveTarget({}, office.attribute("Target").as_string());
    parts.workbookRelationships = relationshipsPartOf(parts.workbook);
    parsePart(parts.contentTypes, package, kContentTypesPart, templatePath);
    parsePart(parts.workbookXml, package, parts.workbook, templatePath);
    parsePart(parts.relationships, package, parts.workbookRelationships, templatePath);

    const QString workbookFolder = folderOf(parts.workbook);
    const pugi::xml_node relationships = parts.relationships.document_element();
    for (pugi::xml_node sheet : parts.workbookXml.document_element().child("sheets").children("sheet")) {
        const pugi::xml_node relationship =
            relationships.find_child_by_attribute("Relationship", "Id", relationshipId(sheet));
        // Chart sheets have no cells.
        if (!relationship || !hasType(relationship, "/worksheet")) continue;
        // The null pointer marks a sheet not yet loaded; load() fills it.
        m_sheets.push_back({QString::fromUtf8(sheet.attribute("name").as_string()),
                            resolveTarget(workbookFolder, relationship.attribute("Target").as_string()),
                            nullptr});
    }
    if (m_sheets.empty())
        throw XlsxError(QStringLiteral("통합 문서에 워크시트가 없습니다: %1").arg(templatePath));

    if (const pugi::xml_node strings = findRelationship(relationships, "/sharedStrings"))
        parts.sharedStrings = resolveTarget(workbookFolder, strings.attribute("Target").as_string());
    else
        parts.sharedStrings = resolveTarget(workbookFolder, "sharedStrings.xml");
    std::string stringsXml;
    // A template without a string table starts with empty XML. The part name is set even so, since
    // a save may have to create the part.
    if (package.contains(parts.sharedStrings)) stringsXml = package.read(parts.sharedStrings).toStdString();
    m_strings = std::make_unique<SharedStrings>(std::move(stringsXml));

    // Without a chain the name stays empty, which turns off both dropCalcChain() and the skipping
    // of the entry in saveAs().
    if (const pugi::xml_node chain = findRelationship(relationships, "/calcChain"))
        parts.calcChain = resolveTarget(workbookFolder, chain.attribute("Target").as_string());
}

XlsxWorkbook::~XlsxWorkbook() = default;

QStringList XlsxWorkbook::sheetNames() const {
    QStringList names;
    for (const SheetEntry& entry : m_sheets)
        names.append(entry.name);
    return names;
}

// The constructor refuses a workbook without worksheets, so there is a front entry. It is the
// first worksheet in workbook order, other kinds of sheet not counted.
Worksheet& XlsxWorkbook::firstSheet() {
    return load(m_sheets.front());
}

// The name must match exactly, including case.
Worksheet& XlsxWorkbook::sheet(const QString& name) {
    for (SheetEntry& entry : m_sheets)
        if (entry.name == name) return load(entry);
    throw XlsxError(QStringLiteral("%1 에 %2 시트가 없습니다").arg(m_templatePath, name));
}

// Each sheet is parsed once. Later calls return the same object with the cells set so far, and
// references to it hold as long as the workbook does.
Worksheet& XlsxWorkbook::load(SheetEntry& entry) {
    if (!entry.loaded)
        entry.loaded = std::make_unique<Worksheet>(entry.name, entry.partName,
                                                   m_template->read(entry.partName), *m_strings);
    return *entry.loaded;
}

namespace {

// Once zip_file_add succeeds, the archive owns the source and frees it; when it fails, the source
// is still ours and must be freed here. A null source means that creating it failed, and the
// archive holds the reason.
void addEntry(zip_t* archive, const QString& name, zip_source_t* source, bool compress) {
    const auto failed = [&] {
        return XlsxError(QStringLiteral("%1 을(를) 쓸 수 없습니다: %2")
                             .arg(name, QString::fromUtf8(zip_strerror(archive))));
    };
    if (!source) throw failed();
    const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw failed();
    }
    // Entries copied from the template pass false, so they are not set to be packed anew.
    if (compress)
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                 kCompressionLevel);
}

// The sheet's XML is made twice, once to count it: far cheaper than compressing it, and
// no more memory than a piece.
zip_uint64_t sheetXmlSize(Worksheet& sheet) {
    // next() appends, so the piece is cleared after each round to keep memory small. The count
    // holds for the real run only if the sheet's cells stay unchanged until the archive is closed.
    SheetXmlStream counter(sheet);
    zip_uint64_t size = 0;
    std::string piece;
    while (counter.next(piece)) {
        size += piece.size();
        piece.clear();
    }
    return size;
}

// Discards the archive when an exception leaves saveAs(), so nothing is written over the target.
// After a successful zip_close the pointer must be set to null, because libzip has freed the
// archive by then.
struct ArchiveGuard {
    zip_t* archive;
    ~ArchiveGuard() {
        if (archive) zip_discard(archive);
    }
};

} // namespace

// Works in a fixed order: edit the package parts, serialize them, open the archive, add the
// entries, close. The workbook stays usable, so more cells can be set and saved again.
void XlsxWorkbook::saveAs(const QString& path) {
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw XlsxError(QStringLiteral("저장할 폴더가 없습니다: %1").arg(target.absolutePath()));

    Parts& parts = *m_parts;
    std::vector<Worksheet*> changedSheets;
    // A sheet that was loaded but had no cell set is copied from the template like one never asked
    // for.
    for (SheetEntry& entry : m_sheets)
        if (entry.loaded && entry.loaded->isChanged()) changedSheets.push_back(entry.loaded.get());
    // This and the next two steps edit the documents and set their flags, so they must come before
    // the parts are serialized below.
    if (!changedSheets.empty()) parts.dropCalcChain();
    for (Worksheet* sheet : changedSheets)
        if (sheet->hasFormulas()) parts.recalculateOnOpen();
    if (m_strings->hasNewEntries()) parts.registerSharedStrings();

    // Whole parts are kept here until zip_close has read them; sheets are made as it reads.
    std::vector<std::pair<QString, std::string>> wholeParts;
    // The list must be complete before the first source is made: the sources point into these
    // strings, and growing the vector could move them.
    if (m_strings->hasNewEntries()) wholeParts.emplace_back(parts.sharedStrings, m_strings->toXml());
    if (parts.contentTypesChanged)
        wholeParts.emplace_back(kContentTypesPart, serializePart(parts.contentTypes));
    if (parts.relationshipsChanged)
        wholeParts.emplace_back(parts.workbookRelationships, serializePart(parts.relationships));
    if (parts.workbookChanged) wholeParts.emplace_back(parts.workbook, serializePart(parts.workbookXml));
    // Held by pointer so that streams and sources keep their addresses while the vectors grow; the
    // callbacks refer to the streams.
    std::vector<std::unique_ptr<SheetXmlStream>> sheetStreams;
    std::vector<std::unique_ptr<ZipStreamSource>> sources;

    // libzip writes the archive beside the target and renames it over the target in
    // zip_close; a failure before that leaves an existing file as it was.
    int openError = 0;
    // Declared after the parts, streams and sources, so on an exception it is destroyed first and
    // discards the archive while the data its sources refer to still exists.
    ArchiveGuard guard{zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError)};
    if (!guard.archive)
        throw XlsxError(QStringLiteral("%1 을(를) 쓸 수 없습니다: %2").arg(path, zipErrorText(openError)));

    // Adds the new content for a template entry, if there is any, and tells whether it did. Part
    // names are compared without regard to case.
    auto addNewContent = [&](const QString& name) {
        for (auto it = wholeParts.begin(); it != wholeParts.end(); ++it) {
            if (it->first.compare(name, Qt::CaseInsensitive) != 0) continue;
            // The last argument of 0 leaves the buffer with wholeParts; libzip must not free it.
            addEntry(guard.archive, it->first,
                     zip_source_buffer(guard.archive, it->second.data(), it->second.size(), 0), true);
            // The empty name keeps the part from being added again by the loop after the
            // template's entries.
            it->first.clear(); // written
            return true;
        }
        for (Worksheet* sheet : changedSheets) {
            if (sheet->partName().compare(name, Qt::CaseInsensitive) != 0) continue;
            SheetXmlStream& stream = *sheetStreams.emplace_back(std::make_unique<SheetXmlStream>(*sheet));
            // The size is counted with a separate stream, so the one the callback reads from is
            // still at its start when zip_close begins to pull.
            ZipStreamSource& source = *sources.emplace_back(std::make_unique<ZipStreamSource>(
                [&stream](std::string& out) { return stream.next(out); }, sheetXmlSize(*sheet)));
            addEntry(guard.archive, name, source.create(guard.archive), true);
            return true;
        }
        return false;
    };

    // The template's entries in their order, changed ones replaced, unchanged ones copied
    // as they are packed.
    const bool dropChain = !parts.calcChain.isEmpty() && !changedSheets.empty();
    zip_t* source = m_template->handle();
    const zip_int64_t count = zip_get_num_entries(source, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const QString name = QString::fromUtf8(zip_get_name(source, static_cast<zip_uint64_t>(index), 0));
        if (dropChain && name.compare(parts.calcChain, Qt::CaseInsensitive) == 0) continue;
        if (addNewContent(name)) continue;
        // Start 0 and length -1 take the whole entry. Its data is read from the template's archive
        // during zip_close, so m_template must stay open until then.
        addEntry(guard.archive, name,
                 zip_source_zip(guard.archive, source, static_cast<zip_uint64_t>(index), 0, 0, -1), false);
    }
    // What still has a name had no entry in the template, such as a string table for a template
    // that came without one.
    for (const auto& [name, xml] : wholeParts)
        if (!name.isEmpty())
            addEntry(guard.archive, name, zip_source_buffer(guard.archive, xml.data(), xml.size(), 0), true);

    // The sources run inside this call. When it fails, each stream is first asked to throw its own
    // failure, which says more than libzip's message; that message is used if none does.
    if (zip_close(guard.archive) != 0) {
        for (const auto& streamSource : sources)
            streamSource->rethrowFailure();
        throw XlsxError(QStringLiteral("%1 을(를) 쓸 수 없습니다: %2")
                            .arg(path, QString::fromUtf8(zip_strerror(guard.archive))));
    }
    // Reached only after success; on a failed close the guard still discards the archive.
    guard.archive = nullptr;
}

} // namespace tovrel::xlsx
