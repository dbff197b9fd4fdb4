#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "Importação de Tabelas": a workbook shown in an editable grid, then imported into the chosen
// table of the current company by the column map.
class TTabelasImpForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTabelasImpForm(QWidget* parent = nullptr);

    void preVisualizar();
    // Loads the workbook into the grid; false (after saying why) when it cannot be read.
    bool carrega(const QString& arquivo);
    void importar();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void habilita();
    void colore();
    QString arquivoIni() const;

    QComboBox* sComboBox1;
    QPushButton *sBitBtn1, *sBitBtn2;
    QLabel *sLabel2, *sLabel3;
    QTableWidget* AdvStringGrid1;
    QGroupBox* sRadioGroup1;
    QCheckBox* sCheckBox1;
    QComboBox* sDBLookupComboBox1;
    QProgressBar* sProgressBar1;
    bool mostrado_ = false;
};
