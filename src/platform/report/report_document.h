#pragma once

#include "platform/core/clock.h"
#include "platform/report/layout.h"
#include "platform/report/layout_error.h"
#include "platform/report/report_rows.h"
#include "platform/report/report_values.h"

#include <QPageLayout>
#include <memory>
#include <variant>

class QPainter;

namespace tovrel::report {

// A layout bound to the rows and values of one run and laid out in pages. Every row is
// placed by the row heights the layout gives, so counting the pages measures no text.
class ReportDocument {
public:
    // Binds every column the layout names to the rows; a column the rows lack is an error
    // at the line that names it. `printed` is the time of the run.
    static std::variant<ReportDocument, LayoutError> make(Layout layout, ReportRows rows, ReportValues values,
                                                          const QDateTime& printed);
    ~ReportDocument();
    ReportDocument(ReportDocument&&) noexcept;
    ReportDocument& operator=(ReportDocument&&) noexcept;

    int pageCount() const;
    // The paper and orientation, margins 0: the layout measures from the paper's edge.
    QPageLayout pageLayout() const;
    // Paints page `page` (0-based) on a painter whose device is one page of pageLayout().
    void paintPage(QPainter& painter, int page) const;

    struct Bound;

private:
    ReportDocument() = default;
    std::unique_ptr<Bound> m_bound;
};

} // namespace tovrel::report
