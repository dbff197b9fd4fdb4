/*
 * Offers one radio button for each entry of manutencao::itens() and deletes the data of the chosen
 * one for the company given at construction. A button's id is the index of its entry, and that
 * same number picks the text for the question and the statements to run. A deletion goes through
 * three gates in order: a choice, a Yes to the question, and a run without db::Error.
 */
#include "core/ferramentas/ManutTabelasForm.h"

#include "core/ferramentas/manutencao.h"
#include "platform/db/Mensagem.h"
#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TManutTabelasForm::TManutTabelasForm(db::Database& db, int empresa, QWidget* parent)
    : QDialog(parent), db_(db), empresa_(empresa)
{
    setObjectName(QStringLiteral("ManutTabelasForm"));
    setWindowTitle(QStringLiteral("Manutenção de Tabelas"));

    auto* cuidado = new QLabel(QStringLiteral("CUIDADO PROCESSO IRREVERSÍVEL"), this);
    cuidado->setObjectName(QStringLiteral("lb_cuidado"));
    QFont f = cuidado->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    cuidado->setFont(f);
    cuidado->setStyleSheet(QStringLiteral("color: #c00000;"));
    cuidado->setAlignment(Qt::AlignCenter);
    auto* titulo = new QLabel(QStringLiteral("Exclusão de dados das tabelas"), this);
    titulo->setAlignment(Qt::AlignCenter);
    auto* backup = new QLabel(QStringLiteral("ANTES DE PROSSEGUIR FAÇA UM BACKUP"), this);
    QFont fb = backup->font();
    fb.setBold(true);
    backup->setFont(fb);
    backup->setStyleSheet(QStringLiteral("color: #c00000;"));
    backup->setAlignment(Qt::AlignCenter);

    auto* grupo = new QGroupBox(QStringLiteral("Tabelas"), this);
    grupo->setObjectName(QStringLiteral("RadioGroup1"));
    auto* g = new QGridLayout(grupo);
    tabelas_ = new QButtonGroup(this);
    const auto& itens = manutencao::itens();
    // Half the entries, rounded up, so the buttons fill two columns from top to bottom. With 13
    // entries this is 7: indices 0 to 6 go to the first column and 7 to 12 to the second, where
    // index 9 lands in row 2.
    const int porColuna = int((itens.size() + 1) / 2);
    for (int i = 0; i < int(itens.size()); ++i) {
        auto* rb = new QRadioButton(itens[size_t(i)].texto, grupo);
        rb->setObjectName(QStringLiteral("rb_tabela%1").arg(i));
        // The id is given explicitly because the ids QButtonGroup assigns by itself are negative,
        // and excluir() reads a negative id as nothing chosen.
        tabelas_->addButton(rb, i);
        g->addWidget(rb, i % porColuna, i / porColuna);
    }

    auto* excluir = new QPushButton(QStringLiteral("EXCLUIR"), this);
    excluir->setObjectName(QStringLiteral("bt_excluir"));
    excluir->setAutoDefault(false);
    excluir->setMinimumHeight(36);

    auto* l = new QVBoxLayout(this);
    l->addWidget(cuidado);
    l->addWidget(titulo);
    l->addWidget(grupo);
    l->addWidget(backup);
    l->addWidget(excluir);
    connect(excluir, &QPushButton::clicked, this, &TManutTabelasForm::excluir);
}

void TManutTabelasForm::excluir()
{
    const int i = tabelas_->checkedId();
    // No button is checked when the window opens, and checkedId() is then -1.
    if (i < 0) {
        ui::aviso(QStringLiteral("Selecione a tabela a excluir."));
        return;
    }
    const QString texto = manutencao::itens()[size_t(i)].texto;
    // The question itself reads the company from the database, so it stands inside the try as
    // well: if that read fails, nothing is deleted.
    try {
        // whose data goes is said before anything goes
        if (ui::show({QStringLiteral("Confirma exclusão da tabela selecionada ?\nTabela: ") + texto + QStringLiteral("\nEmpresa: ")
                          + manutencao::empresa_purgada(db_, empresa_),
                      QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo})
            != ui::Answer::Yes)
            return;
        manutencao::exclui(db_, i, empresa_);
    } catch (const db::Error& e) {
        ui::mensagem(db::mensagem_tecnica(e), QStringLiteral("ERRO"), ui::Icon::Error);
        // Without this return the success message would follow the error.
        return;
    }
    ui::mensagem(QStringLiteral("Tabela de %1 excluída com sucesso.").arg(texto), QStringLiteral("Sucesso"));
}
