/*
 * Edits the vehicle data of one product in a dialog of its own, over a single PRODUTOSVEIC record.
 * The constructor loads the record, builds fields bound to it by column name and only then shows
 * its values in them. Saving comes back through salva, which adds the product id, company and
 * product code received at construction.
 */
#include "registries/produtos/CadProdVeicForm.h"

#include "core/DM.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/produtos/produtos.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QUrl>

using namespace Qt::StringLiterals;
using ui::linha;

TCadProdVeicForm::TCadProdVeicForm(int idproduto, const QString& nprod, int empresa, QWidget* parent)
    : ui::EditorRegistro(DM->registro(u"PRODUTOSVEIC"_s), parent), idproduto_(idproduto), empresa_(empresa), nprod_(nprod)
{
    setObjectName(u"CadProdVeicForm"_s);
    setWindowTitle(u"Informações de Veículo (NFe)"_s);
    // The record is loaded by product id before any field exists; its values reach the screen
    // later, through campos_.poe.
    abre_veiculo(DM->Database, registro_, idproduto);

    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    ui::Campos& m = campos_;
    m.setPai(corpo);
    const auto maiusc = [&](const QString& coluna, int max) {
        QLineEdit* e = m.texto(coluna, max);
        ui::maiusculas(e);
        return e;
    };
    // Returns a wrapper holding the number box and its unit, so linha can place both as one cell.
    // The box keeps the plain column name and the wrapper gets a prefix, as in POTENCIA and
    // w_POTENCIA, so a search by name finds the right one.
    const auto num = [&](const QString& coluna, int decimais, const QString& sufixo) {
        auto* e = new ui::MoneyEdit(corpo, decimais);
        e->setObjectName(coluna);
        e->setMaximumWidth(110);
        m.liga(coluna, e, ui::Campos::Tipo::Valor);
        auto* w = new QWidget(corpo);
        w->setObjectName(u"w_"_s + coluna);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(e);
        l->addWidget(new QLabel(sufixo, w));
        l->addStretch(1);
        return w;
    };
    // a list as wide as a few words, its long options read whole in the open list: as wide as its
    // longest option the window would not fit a 1024-pixel screen
    const auto lista = [&](const QString& coluna) {
        QComboBox* c = m.opcao(coluna, opcoes_veiculo(coluna));
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(22);
        // Measures the options already in the list, so it must follow their loading. With a widest
        // option of 300 pixels and a frame of 1, the open list is at least 300 + 2 + 24 = 326
        // pixels wide.
        c->view()->setMinimumWidth(c->view()->sizeHintForColumn(0) + 2 * c->view()->frameWidth() + 24);
        return c;
    };
    auto* lotacao = m.inteiro(u"LOTACAO"_s);
    lotacao->setMaximumWidth(80);
    auto* link = new QLabel(u"<a href=\"https://veiculos.fipe.org.br/\">Consultar tabela de preços de veículos</a>"_s, corpo);
    link->setObjectName(u"lk_fipe"_s);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Makes the label open the address in the system browser itself, with no slot to connect.
    link->setOpenExternalLinks(true);
    linha(g, 0, {{u"Chassi:"_s, maiusc(u"CHASSI"_s, 20)}, {u"Potência:"_s, num(u"POTENCIA"_s, 0, u" HP"_s)}});
    linha(g, 1, {{u"Peso Líquido:"_s, num(u"PESOLIQ"_s, 3, u" t"_s)}, {u"Peso Bruto:"_s, num(u"PESOBUT"_s, 3, u" t"_s)}});
    linha(g, 2, {{QString(), new QLabel(u"* Peso em tonelada"_s, corpo), 4}});
    linha(g, 3, {{u"Número de Série:"_s, maiusc(u"SERIE"_s, 20)}, {u"Número do Motor:"_s, maiusc(u"NMOTOR"_s, 30)}});
    linha(g, 4, {{u"Distância entre Eixos:"_s, num(u"DISTANCIAEIXOS"_s, 2, u" mtrs"_s)}, {u"Cilindradas:"_s, num(u"CILINDRADA"_s, 2, u" cc"_s)}});
    linha(g, 5, {{u"Ano Modelo:"_s, m.texto(u"ANOMOD"_s, 5)}, {u"Ano Fabricação:"_s, m.texto(u"ANOFAB"_s, 5)}});
    linha(g, 6, {{u"Cod. Marca Modelo *"_s, maiusc(u"CODMARCA"_s, 10)}, {QString(), link, 2}});
    linha(g, 7, {{u"Tipo de Combustivel:"_s, lista(u"COMBUSTIVEL"_s)}, {u"Tipo de Veiculo:"_s, lista(u"TIPOVEIC"_s)}});
    linha(g, 8, {{u"Cor:"_s, lista(u"COR"_s)}, {u"Tipo da Operação:"_s, lista(u"TIPOOP"_s)}});
    linha(g, 9, {{u"Restrição:"_s, lista(u"RESTRICAO"_s)}, {u"Espécie:"_s, lista(u"ESPECIEVEIC"_s)}});
    linha(g, 10, {{u"Condição do Veículo:"_s, lista(u"CONDICAOVEIC"_s)}, {u"Condição do VIN (chassi) remarcado:"_s, lista(u"CONDICAOVIN"_s)}});
    linha(g, 11, {{u"Capacidade Máxima de Tração:"_s, num(u"TRACAO"_s, 3, u" kg"_s)}, {u"Capacidade Máxima de Lotação:"_s, lotacao}});
    g->setColumnStretch(3, 1);
    // Must come after the last field is bound, since it fills the fields from the record; one
    // bound later would not get its value here.
    campos_.poe(registro_);
    monta(corpo);
    resize(820, 460);
}

// Errors from the write are not caught here and pass on to the caller.
void TCadProdVeicForm::salva(db::Record& veiculo)
{
    grava_veiculo(DM->Database, veiculo, idproduto_, empresa_, nprod_);
}
