#pragma once

#include "registries/cidades/BuscaCidForm.h"

#include <QObject>

class QComboBox;
namespace db { class Record; }
namespace ui { class Teclado; }

// A state box and the city box listing that state's cities, as the registry editors have them:
// the list follows the state; entering the city box with no state sends the focus back with
// "Preencha primeiro a UF"; Enter in it may open the city lookup. The city's id is kept beside
// its name. Bind the state box before the city box, so that a stored city finds its entry.
class CaixaCidade : public QObject, public RecebeCidade
{
    Q_OBJECT
public:
    CaixaCidade(QComboBox* uf, QComboBox* cidade, ui::Teclado* teclado, bool buscaNoEnter, QWidget* janela);

    // Reloads the list of the state shown, keeping the city shown.
    void carrega();
    void recebe_cidade(const QString& nome, int id) override;
    // A city known only by name, looked up within the state shown.
    void define_cidade(const QString& nome);
    // Writes the id of the city shown into `colunaId` (kept when the name and the state are the
    // stored ones and the list does not know the name).
    void completa(db::Record& r, const QString& colunaId) const;

private:
    bool entra();

    QComboBox* uf_;
    QComboBox* cidade_;
    QWidget* janela_;
};
