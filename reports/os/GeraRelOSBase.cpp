/*
 * Builds the filter controls that the service-order report dialogs share and turns what the user
 * set into a FiltroOS. A subclass calls situacoes(), datas() and funcionarios() for the groups it
 * wants, and the members of a group not built stay null. showEvent() then fills the status list
 * from the database, and preenche(), reached through filtroOS(), reads back the controls that
 * exist.
 */
#include "reports/os/GeraRelOSBase.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Slot.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

void TGeraRelOSBaseForm::showEvent(QShowEvent* e)
{
    TGeraRelBaseForm::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimized window is restored;
    // reloading then would wipe the user's ticks.
    if (!situacoes_ || e->spontaneous())
        return;
    try {
        // Read before the list is cleared, so an error or an empty answer leaves the items already
        // there.
        const QStringList s = situacoes_os(DM->Database, DM->empresa());
        if (s.isEmpty())
            return;
        situacoes_->clear();
        for (const QString& t : s) {
            auto* item = new QListWidgetItem(t, situacoes_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const db::Error& erro) {
        ui::mensagem(erro.message(), QStringLiteral("ERRO"), ui::Icon::Error);
    }
}

void TGeraRelOSBaseForm::situacoes(int linha, int coluna, int linhas)
{
    auto* caixa = new QVBoxLayout;
    situacoes_ = new QListWidget(grupoFiltros);
    situacoes_->setObjectName(QStringLiteral("sCheckListBox1"));
    situacoes_->setMinimumWidth(150);
    todas_ = new QCheckBox(QStringLiteral("Marcar / Desmarcar Tudo"), grupoFiltros);
    todas_->setObjectName(QStringLiteral("sCheckBox1"));
    // The box drives the items and not the reverse: unticking one item by hand leaves the box as
    // it was.
    connect(todas_, &QCheckBox::toggled, this, ui::slot([this](bool marca) {
                for (int i = 0; i < situacoes_->count(); ++i)
                    situacoes_->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
            }));
    caixa->addWidget(new QLabel(QStringLiteral("Situação"), grupoFiltros));
    caixa->addWidget(situacoes_, 1);
    caixa->addWidget(todas_);
    filtros()->addLayout(caixa, linha, coluna, linhas, 1);
}

void TGeraRelOSBaseForm::datas(const QStringList& tipos, int linha, int coluna, int colunas)
{
    auto* grupo = new QGroupBox(QStringLiteral("por Data"), grupoFiltros);
    grupo->setObjectName(QStringLiteral("sRadioGroupDATA"));
    auto* g = new QGridLayout(grupo);
    datas_ = new QButtonGroup(this);
    for (int i = 0; i < tipos.size(); ++i) {
        auto* b = new QRadioButton(tipos[i], grupo);
        b->setObjectName(QStringLiteral("sRadioGroupDATA_%1").arg(i));
        // The position in tipos becomes the button's id, which dataEscolhida() casts to DataOS, so
        // callers have to list the kinds in the order of that enum's values.
        datas_->addButton(b, i);
        // Four kinds to a column: the sixth, i = 5, lands in row 1, column 1.
        g->addWidget(b, i % 4, i / 4);
        b->setChecked(i == 0);
    }
    de_ = new ui::DateEdit(grupo);
    de_->setObjectName(QStringLiteral("sDateEdit1"));
    ate_ = new ui::DateEdit(grupo);
    ate_->setObjectName(QStringLiteral("sDateEdit2"));
    for (ui::DateEdit* d : {de_, ate_}) {
        d->setDate(QDate::currentDate());
        d->setEnabled(false);
    }
    auto* periodo = new QGridLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Período Inicial:"), grupo), 0, 0);
    periodo->addWidget(de_, 0, 1);
    periodo->addWidget(new QLabel(QStringLiteral("Período Final:"), grupo), 1, 0);
    periodo->addWidget(ate_, 1, 1);
    // The dates take the first column after the kinds: five kinds fill (5 + 3) / 4 = 2 columns, so
    // the dates go in column 2 and the stretch in column 3.
    g->addLayout(periodo, 0, (int(tipos.size()) + 3) / 4, 4, 1);
    g->setColumnStretch((int(tipos.size()) + 3) / 4 + 1, 1);
    // idClicked answers the user's clicks and not setChecked(), so the dates' disabled state above
    // is what matches the first kind at the start.
    connect(datas_, &QButtonGroup::idClicked, this, ui::slot([this](int id) {
                de_->setEnabled(id > 0);
                ate_->setEnabled(id > 0);
            }));
    filtros()->addWidget(grupo, linha, coluna, 1, colunas);
}

void TGeraRelOSBaseForm::funcionarios(int linha)
{
    int i = 0;
    // The pairs go on two consecutive rows, and the second pair's object names end in 2, as in
    // tx_id_func2.
    for (const auto& [rotulo, tag, papel] : {std::tuple{"Vendedor", "relos", "VENDEDOR"}, std::tuple{"Técnico", "relos2", "TECNICO"}}) {
        const QString sufixo = i ? QStringLiteral("2") : QString();
        auto* id = texto(QString::fromUtf8(rotulo), QStringLiteral("tx_id_func") + sufixo, linha + i);
        id->setMaximumWidth(80);
        auto* nome = new QLineEdit(grupoFiltros);
        nome->setObjectName(QStringLiteral("tx_nome_func") + sufixo);
        filtros()->addWidget(nome, linha + i, 2, 1, 2);
        ligaFuncionario(id, nome, QString::fromLatin1(tag), QString::fromLatin1(papel));
        // a box left empty forgets its name
        connect(id, &QLineEdit::editingFinished, this, ui::slot([id, nome] {
                    if (id->text().trimmed().isEmpty())
                        nome->clear();
                }));
        (i ? tecnico_ : vendedor_) = id;
        ++i;
    }
}

DataOS TGeraRelOSBaseForm::dataEscolhida() const
{
    // checkedId() is -1 with no button ticked, which max() turns into 0, the first kind.
    return datas_ ? DataOS(std::max(0, datas_->checkedId())) : DataOS::Nenhum;
}

void TGeraRelOSBaseForm::preenche(FiltroOS& f) const
{
    f.data = dataEscolhida();
    // The dates are copied even while their boxes are disabled, so with the first kind chosen they
    // are not null.
    f.de = de_ ? de_->date() : QDate();
    f.ate = ate_ ? ate_->date() : QDate();
    for (auto [caixa, valor] : {std::pair{vendedor_, &f.vendedor}, std::pair{tecnico_, &f.tecnico}}) {
        bool ok = false;
        if (!caixa)
            continue;
        // Text that is not a whole number, an empty box included, leaves the filter's field as it
        // was: 12 sets 12, 12a sets nothing.
        if (const qlonglong id = caixa->text().trimmed().toLongLong(&ok); ok)
            *valor = id;
    }
    // The filter carries the status texts, not their positions; with nothing ticked no text is
    // added.
    if (situacoes_)
        for (int i = 0; i < situacoes_->count(); ++i)
            if (situacoes_->item(i)->checkState() == Qt::Checked)
                f.situacoes << situacoes_->item(i)->text();
}
