/*
 * Builds the editor of access profiles: a list of profiles next to the description and a tabbed
 * sheet of permission check boxes. The constructor does the whole job. It turns the permission
 * table into bound boxes through campos(), gives the editor its callbacks for listing, creating,
 * checking, saving and deleting a profile, and at the end hands the right-hand layout to monta. A
 * row added to the permission table gets its box, and where needed its tab, without a change here.
 */
#include "core/NivelAcessoForm.h"

#include "core/DM.h"
#include "core/permissoes.h"
#include "core/usuarios.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

TNivelAcessoForm::TNivelAcessoForm(QWidget* parent)
    : ui::EditorLista(DM->registro(QStringLiteral("NIVELACESSO")), {{QStringLiteral("DESCRICAO"), QStringLiteral("Nível de Acesso")}},
                      parent)
{
    setObjectName(QStringLiteral("NivelAcessoForm"));
    setWindowTitle(QStringLiteral("Níveis de Acesso"));
    resize(980, 620);
    editor().grade()->setObjectName(QStringLiteral("DBGrid1"));

    ui::Campos& c = campos();
    auto* descricao = c.texto(QStringLiteral("DESCRICAO"), 50);
    auto* paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("sPageControl1"));
    // one tab per page (the reports get one per sub-page), in table order
    QHash<QString, QGridLayout*> grades;
    QHash<QString, int> linhas;
    for (const Permissao& p : permissoes()) {
        // The tab title is also the key of both hashes, so rows with the same page and sub-page
        // share one grid even when they are not adjacent. Page "X" with sub-page "1" gives the tab
        // "X 1".
        QString pagina = QString::fromUtf8(p.pagina);
        if (*p.subpagina)
            pagina += QStringLiteral(" ") + QString::fromLatin1(p.subpagina);
        if (!grades.contains(pagina)) {
            auto* area = new QScrollArea(paginas);
            area->setWidgetResizable(true);
            auto* conteudo = new QWidget(area);
            auto* g = new QGridLayout(conteudo);
            g->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            g->setHorizontalSpacing(24);
            area->setWidget(conteudo);
            paginas->addTab(area, pagina);
            grades.insert(pagina, g);
            linhas.insert(pagina, 0);
        }
        auto* caixa = c.marca(QString::fromLatin1(p.coluna), QString::fromUtf8(p.titulo), ui::Marca::UmDois);
        // a main permission starts a block; its refinements follow in two columns, indented
        QGridLayout* g = grades[pagina];
        // Counts the refinements since the last main permission of this tab.
        int& filhos = linhas[pagina];
        if (!*p.pai) {
            QFont f = caixa->font();
            f.setBold(true);
            caixa->setFont(f);
            g->addWidget(caixa, g->rowCount(), 0, 1, 2);
            filhos = 0;
        } else {
            // An even count opens a new row and an odd one fills the second column of the last
            // row: with the main box on row 5, its refinements go to (6,0), (6,1), (7,0). This
            // relies on rowCount() growing as boxes are added.
            const int r = filhos % 2 ? g->rowCount() - 1 : g->rowCount();
            caixa->setStyleSheet(QStringLiteral("margin-left: 20px"));
            g->addWidget(caixa, r, filhos % 2);
            ++filhos;
        }
    }

    ui::EditorLinhas& ed = editor();
    ed.acoes.linhas = [](QStringList& colunas) { return niveis_acesso(DM->Database, colunas); };
    ed.acoes.novo = [](db::Record& r) {
        inicia_nivel_acesso(r);
        return true;
    };
    // Blanks alone do not count as a description.
    ed.acoes.confere = [descricao] { return !descricao->text().trimmed().isEmpty(); };
    ed.acoes.grava = [](db::Record& r) { grava_nivel_acesso(DM->Database, r); };
    ed.acoes.pergunta = [this](int linha) -> std::optional<QString> {
        return QStringLiteral("Deseja excluir o registro selecionado?\n") + editor().valor(linha, QStringLiteral("DESCRICAO")).toString();
    };
    ed.acoes.exclui = [](db::Record& r) { exclui_nivel_acesso(DM->Database, r); };

    auto* nome = new QHBoxLayout;
    nome->addWidget(new QLabel(QStringLiteral("Descrição:"), this));
    nome->addWidget(descricao);
    auto* direita = new QVBoxLayout;
    direita->addLayout(nome);
    direita->addWidget(paginas);
    monta(direita, 230);
}
