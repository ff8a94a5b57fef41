#pragma once

#include <QString>

namespace tovrel::report {

// What is wrong with a layout file, to show the person who edits it: the file, the line
// (0 when the problem is not at a line, a missing file for instance), the element or tag
// concerned and the problem in words.
struct LayoutError {
    QString file;
    int line = 0;
    QString tag;
    QString problem;

    // "SUPPRT.xml 12행 <cell>: 표에 g9 열이 없습니다" (the file name without its folder).
    QString text() const;
    bool operator==(const LayoutError&) const = default;
};

// The title of every message about a layout.
inline const QString kLayoutErrorTitle = QStringLiteral("보고서 양식 오류");

} // namespace tovrel::report
