#pragma once

#include "core/configuracoes/configuracoes.h"
#include "platform/ui/Campos.h"
#include "platform/ui/Seam.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QColor;
class QComboBox;
class QFrame;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;

namespace ui { class EditorLinhas; class Teclado; }

// "Configurações": the company's settings row and service-order printout row, page by page as
// the settings table lays them out, and the shared mail accounts. "Gravar" saves both rows in
// one unit of work; "Cancelar" drops what was typed (mail accounts saved on their page stay).
class TConfigFinForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConfigFinForm(QWidget* parent = nullptr);
    ~TConfigFinForm() override;

    // True when both rows were saved and the window closed.
    bool gravar();
    void reject() override;

    ui::EditorLinhas& emails() { return *emails_; }

    // The colour and folder choosers (tests answer them).
    static ui::Seam<QColor(QWidget*)> escolheCor;
    static ui::Seam<QString(QWidget*)> escolhePasta;

private:
    QWidget* controle(const configuracoes::Ajuste& a, ui::Campos& campos);
    QWidget* caixaCor();
    void carrega();
    void enchePlanos();
    void refazTabelas();
    void habilita();
    void mudaEspecie();
    void mudaPlano();
    void buscaCliente();
    void buscaPlano(QComboBox* caixa, const QString& tipo);

    ui::Campos config_;
    ui::Campos itens_;
    db::Record linhaConfig_;
    db::Record linhaItens_;
    QHash<QString, QLineEdit*> senhas_; // CONFIG secrets, never bound to the row
    QHash<const configuracoes::Ajuste*, QLineEdit*> textosIni_; // config.ini texts
    QLineEdit* senhaEmail_ = nullptr;
    ui::EditorLinhas* emails_ = nullptr;
    ui::Teclado* teclado_ = nullptr;
    QTabWidget* paginas_ = nullptr;
    QFrame* cor_ = nullptr;
    bool carregando_ = false;
};
