#pragma once

#include "basedata/mix_design_editor.h"
#include "basedata/super_screen_frame.h"
#include "basedata/time_band_editor.h"
#include "basedata/tolerance_editor.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace tovrel {
class Clock;
class DateField;
} // namespace tovrel

namespace tovrel::basedata {

class MixDesignEditorView;
class TimeBandEditorView;
class ToleranceEditorView;

// The basic-data screen (form "super", caption "기초자료", shown maximized): the frame
// controls over the mix design, time-band and tolerance editors. It loads everything when
// it is made and deletes itself when it closes.
class SuperScreen final : public QWidget {
public:
    static inline const QString kCaption = kBasicDataCaption;

    // `iconFolder`: the plant's icon folder for the exit button's picture.
    SuperScreen(SuperScreenContext context, const Clock& clock, const QString& iconFolder,
                QWidget* parent = nullptr);
    ~SuperScreen() override;

    // The frame controls, as the user confirms them.
    void chooseUnit(int unit);
    void pressPrintMode(bool ticked);
    void chooseMixNumber(int mixNumber);
    void confirmWorkDate();
    void pressExit();

    SuperScreenFrame& frame() { return m_frame; }
    MixDesignEditorView& mixDesigns() { return *m_mixView; }
    TimeBandEditorView& timeBands() { return *m_bandView; }
    ToleranceEditorView& tolerances() { return *m_toleranceView; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPrintMode();

    SuperScreenContext m_ctx;
    SuperScreenFrame m_frame;
    MixDesignEditor m_mixEditor;
    TimeBandEditor m_bandEditor;
    ToleranceEditor m_toleranceEditor;
    QComboBox* m_unit;
    QCheckBox* m_printMode;
    QComboBox* m_mixNumber;
    DateField* m_workDate;
    MixDesignEditorView* m_mixView;
    TimeBandEditorView* m_bandView;
    ToleranceEditorView* m_toleranceView;
    bool m_closed = false;
};

} // namespace tovrel::basedata
