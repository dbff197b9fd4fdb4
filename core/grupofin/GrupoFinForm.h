#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;
class QTableWidgetItem;

// "Grupo": the entries of one GRUPOFIN list of the current company, typed in a one-column grid.
// The launcher puts the list's type code in the hidden label `sLabel1` and the list's caption in
// the window's title. Each entry is saved as it is typed.
class TGrupoFinForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGrupoFinForm(QWidget* parent = nullptr);

    QString tipo() const;
    // Reads the list's entries (done when the window shows).
    void carrega();
    void novo();
    void excluir();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void grava(QTableWidgetItem* item);

    QLabel* tipo_;
    QTableWidget* grade_;
    bool carregando_ = false;
    bool carregado_ = false;
};
