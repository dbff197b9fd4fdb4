#include "registries/transportadoras/CadTransportadoraForm.h"

#include "core/DM.h"
#include "platform/ui/Formulario.h"
#include "registries/cidades/cidades.h"
#include "registries/transportadoras/transportadoras.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

TCadTransportadoraForm::TCadTransportadoraForm(QWidget* parent)
    : ui::EditorLista(DM->registro(u"TRANSPORTADOR"_s), {{u"IDTRANSPORTADOR"_s, QString()}, {u"RAZAOSOCIAL"_s, u"Transportadora"_s}},
                      parent)
{
    setObjectName(u"CadTransportadoraForm"_s);
    setWindowTitle(u"Cadastro de Transportadoras"_s);
    ui::Campos& m = campos();
    auto* g = new QGridLayout;
    auto* id = new QLineEdit(this);
    id->setObjectName(u"IDTRANSPORTADOR"_s);
    id->setEnabled(false); // always: the id comes from the generator
    id->setMaximumWidth(80);
    m.liga(u"IDTRANSPORTADOR"_s, id, ui::Campos::Tipo::Inteiro);
    auto* nome = m.texto(u"RAZAOSOCIAL"_s, 40);
    ui::linha(g, 0, {{u"Código:"_s, id}});
    ui::linha(g, 1, {{u"Razão Social:"_s, nome, 3}});
    ui::linha(g, 2, {{u"CNPJ:"_s, m.texto(u"CNPJ"_s, 30)}, {u"IE:"_s, m.texto(u"IE"_s, 30)}});
    ui::linha(g, 3, {{u"Endereço:"_s, m.texto(u"ENDERECO"_s, 60), 3}});
    ui::linha(g, 4, {{u"Município:"_s, m.texto(u"MUNICIPIO"_s, 40)}, {u"UF:"_s, m.opcao(u"UF"_s, ufs_cadastro())}});
    ui::linha(g, 5, {{u"Placa:"_s, m.texto(u"PLACA"_s, 8)}, {u"UF Placa:"_s, m.opcao(u"UFPLACA"_s, ufs_cadastro())}});
    ui::linha(g, 6, {{u"ANTT:"_s, m.texto(u"ANTT"_s, 20)}});
    ui::linha(g, 7, {{u"Fone 01:"_s, m.texto(u"FONE1"_s, 15)}, {u"Fone 02:"_s, m.texto(u"FONE2"_s, 15)}});
    auto* obs = m.memo(u"OBS"_s, 500);
    obs->setMaximumHeight(90);
    ui::linha(g, 8, {{u"Obs.:"_s, obs, 3}});
    g->setRowStretch(9, 1);

    ui::EditorLinhas& ed = editor();
    ed.focoAoEditar(nome, nome);
    ed.acoes.estado = [id](bool) { id->setEnabled(false); };
    ed.acoes.linhas = [](QStringList& colunas) { return transportadoras(DM->Database, DM->empresa(), colunas); };
    // an empty name is not saved, and nothing is said
    ed.acoes.confere = [nome] { return !nome->text().trimmed().isEmpty(); };
    ed.acoes.grava = [](db::Record& r) { grava_transportadora(DM->Database, r, DM->empresa()); };
    ed.acoes.pergunta = [&ed](int l) -> std::optional<QString> {
        return u"Deseja excluir o registro selecionado?\n"_s + ed.valor(l, u"RAZAOSOCIAL"_s).toString();
    };
    ed.acoes.exclui = [](db::Record& r) { exclui_transportadora(DM->Database, r); };
    monta(g, 300);
    resize(820, 440);
}
