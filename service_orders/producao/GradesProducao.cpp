#include "service_orders/producao/GradesProducao.h"

#include "platform/ui/GradeEditavel.h"
#include "service_orders/os/linhas_os.h"
#include "service_orders/os/ordens.h"

#include <QComboBox>
#include <QDate>
#include <QStyledItemDelegate>

using namespace Qt::Literals::StringLiterals;

namespace grades_producao {

namespace {

const QString kObs = u"Observações (ctrl + enter pular linha)"_s;

std::vector<ui::ColunaEditavel> colunas(bool custos)
{
    std::vector<ui::ColunaEditavel> c{{u"NPROD"_s, u" Código"_s, 90, -1, false},
                                      {u"DESCRICAO"_s, u"Descrição"_s, 260, -1, false},
                                      {u"UN"_s, QString(), 40, -1, false},
                                      {u"QTDE"_s, u"Qtde."_s, 80, 4, false}};
    if (custos) {
        c.push_back({u"VLCUSTO"_s, u"Custo Unitário"_s, 95, 2, false});
        c.push_back({u"VLTOTAL"_s, u"Custo Total"_s, 95, 2, false});
    }
    c.push_back({u"OBS"_s, kObs, 240});
    return c;
}

ui::GradeEditavel* grade(QWidget* pai, std::vector<ui::ColunaEditavel> c, const char* nome)
{
    auto* g = new ui::GradeEditavel(std::move(c), pai);
    g->setObjectName(QString::fromLatin1(nome));
    return g;
}

// A cell picked from a fixed list.
class Lista : public QStyledItemDelegate
{
public:
    Lista(QStringList itens, QObject* pai) : QStyledItemDelegate(pai), itens_(std::move(itens)) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(pai);
        c->addItems(itens_);
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        static_cast<QComboBox*>(e)->setCurrentText(i.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        m->setData(i, static_cast<QComboBox*>(e)->currentText(), Qt::EditRole);
    }

private:
    QStringList itens_;
};

} // namespace

ui::GradeEditavel* produtos(QWidget* pai)
{
    auto* g = grade(pai, colunas(false), "grade_iprodu");
    g->tabela(u"IPRODU"_s);
    return g;
}

ui::GradeEditavel* materiais(QWidget* pai, bool agrupado)
{
    auto c = colunas(true);
    if (agrupado)
        c.pop_back();
    auto* g = grade(pai, std::move(c), agrupado ? "grade_agrupado" : "grade_iprodu2");
    g->tabela(u"IPRODU2"_s);
    return g;
}

ui::GradeEditavel* outros(QWidget* pai)
{
    auto c = colunas(true);
    for (const char* e : {"UN", "QTDE", "VLCUSTO"})
        for (auto& x : c)
            if (x.campo == QLatin1String(e))
                x.editavel = true;
    auto* g = grade(pai, std::move(c), "grade_iprodu3");
    g->tabela(u"IPRODU2"_s);
    return g;
}

ui::GradeEditavel* horas(QWidget* pai, const QStringList& categorias)
{
    auto* g = grade(pai,
                    {{u"TIPO"_s, u"Categoria"_s, 110},
                     ui::coluna_data(u"DATA"_s, u"Data"_s, 80),
                     {u"HORAINI"_s, u"Hora Inicial"_s, 75},
                     {u"HORAFIN"_s, u"Hora Final"_s, 75},
                     {u"HORATOT"_s, u"Hora Total"_s, 75, -1, false},
                     {u"VALORHORA"_s, u"Valor Hora"_s, 80, 2},
                     {u"VALORTOT"_s, u"Valor Total"_s, 80, 2, false},
                     {u"IDTECNICO"_s, u"Cod Func"_s, 65, -1, true, true},
                     {u"TECNICO"_s, u"Funcionário"_s, 150, -1, false},
                     {u"IDTECNICO2"_s, u"Cod Func 2"_s, 65, -1, true, true},
                     {u"TECNICO2"_s, u"Funcionário 2"_s, 150, -1, false},
                     {u"OBS"_s, u"Observações"_s, 200}},
                    "grade_horas");
    g->tabela(u"OSHORAS"_s);
    g->setItemDelegateForColumn(0, new Lista(QStringList{QString()} + categorias, g));
    g->aceita = [](int, const QString& campo, const QVariant& valor) {
        if (campo == u"HORAINI" || campo == u"HORAFIN")
            return valor.toString().trimmed().isEmpty() || os::hora_valida(valor.toString());
        if (campo == u"IDTECNICO" || campo == u"IDTECNICO2") { // an employee's number, or none
            bool ok = false;
            valor.toString().trimmed().toInt(&ok);
            return ok || valor.toString().trimmed().isEmpty();
        }
        return true;
    };
    return g;
}

std::vector<QVariantMap> linhas(const std::vector<documentos::Linha>& ls)
{
    std::vector<QVariantMap> r;
    for (const documentos::Linha& l : ls)
        r.push_back({{u"NPROD"_s, l.codigo},
                     {u"DESCRICAO"_s, l.descricao},
                     {u"UN"_s, l.extras.value(u"UN"_s)},
                     {u"QTDE"_s, documentos::coluna(l.qtde)},
                     {u"VLCUSTO"_s, documentos::coluna(l.valor)},
                     {u"VLTOTAL"_s, documentos::coluna(l.total)},
                     {u"OBS"_s, l.obs}});
    return r;
}

std::vector<QVariantMap> linhas_horas(const std::vector<documentos::Linha>& ls)
{
    std::vector<QVariantMap> r;
    for (const documentos::Linha& l : ls)
        r.push_back(os::colunas_os(os::Grade::Horas, l));
    return r;
}

} // namespace grades_producao
