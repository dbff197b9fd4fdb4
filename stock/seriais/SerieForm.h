#pragma once

#include "stock/seriais/seriais.h"

#include <QDialog>

class QTableWidget;
class QPushButton;
class QVBoxLayout;

// What the entry and exit serial dialogs share: the grid of units (product code, description and
// the only editable column "Nº de Serie"), the caption, and no way out but "Gravar": no close box,
// Escape and Alt+F4 do nothing, since the movement is already written when they open.
class TSerieForm : public QDialog
{
    Q_OBJECT
public:
    TSerieForm(db::Database& db, const MovimentoGravado& mov, const std::vector<UnidadeSerie>& unidades, QWidget* parent);

    QTableWidget* grade() const { return grade_; }
    int unidades() const;
    QString codigo(int unidade) const;
    QString serial(int unidade) const;
    void defineSerial(int unidade, const QString& serial);

    void reject() override {}

protected:
    void closeEvent(QCloseEvent* e) override;
    void termina();

    db::Database& db_;
    MovimentoGravado mov_;
    QVBoxLayout* layout_ = nullptr;
    QPushButton* gravar_ = nullptr;

private:
    QTableWidget* grade_ = nullptr;
    bool terminado_ = false;
};
