#include "platform/db/Record.h"

#include <QRegularExpression>

namespace db {

const QString& checkIdentifier(const QString& name)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!ident.match(name).hasMatch())
        throw Error(QStringLiteral("Identificador inválido: %1").arg(name));
    return name;
}

Record::Record(Database& db, const QString& table, const QString& idColumn, const QString& generator)
    : db_(db), table_(checkIdentifier(table).toUpper()), idColumn_(checkIdentifier(idColumn).toUpper()),
      generator_(generator.isNull() ? QStringLiteral("GEN_%1_ID").arg(table_) : generator)
{
    if (!generator_.isEmpty())
        checkIdentifier(generator_);
}

bool Record::load(const QVariant& id)
{
    Query q(db_, QStringLiteral("select * from %1 where %2 = :id").arg(table_, idColumn_));
    q.bind(QStringLiteral("id"), id);
    q.open();
    values_.clear();
    changed_.clear();
    porRegra_.clear();
    if (q.eof()) {
        isNew_ = true;
        loadedId_ = QVariant();
        return false;
    }
    for (int i = 0; i < q.columnCount(); ++i)
        values_.insert(q.columns()[i].toUpper(), q.value(i));
    q.close();
    lidos_ = std::make_shared<Lidos>(Lidos{values_, {}});
    loadedId_ = values_.value(idColumn_);
    empresaDona_ = values_.value(QStringLiteral("EMPRESA"));
    isNew_ = false;
    return true;
}

void Record::clear()
{
    lidos_ = std::make_shared<Lidos>();
    values_.clear();
    changed_.clear();
    porRegra_.clear();
    loadedId_ = QVariant();
    empresaDona_ = QVariant();
    isNew_ = true;
}

QVariant Record::value(const QString& column) const
{
    return values_.value(column.toUpper());
}

namespace {
bool mesmo(const QVariant& a, const QVariant& b)
{
    const bool na = a.isNull() || !a.isValid(), nb = b.isNull() || !b.isValid();
    if (na || nb)
        return na == nb;
    return a == b;
}
} // namespace

void Record::setValue(const QString& column, const QVariant& value)
{
    const QString key = checkIdentifier(column).toUpper();
    // a stored row's column given the value it holds is not a change: the save neither writes it
    // nor compares it, so another terminal's change of it stays
    if (!isNew_ && !changed_.contains(key) && values_.contains(key)) {
        const QVariant& tem = values_.value(key);
        const bool nulos = (tem.isNull() || !tem.isValid()) && (value.isNull() || !value.isValid());
        if (nulos || (tem.metaType() == value.metaType() && mesmo(tem, value)))
            return;
    }
    values_.insert(key, value);
    changed_.insert(key);
    porRegra_.remove(key);
}

void Record::setPorRegra(const QString& column, const QVariant& value)
{
    const QString key = checkIdentifier(column).toUpper();
    values_.insert(key, value);
    changed_.insert(key);
    porRegra_.insert(key);
}

QStringList Record::changedColumns() const
{
    QStringList c(changed_.begin(), changed_.end());
    c.sort();
    return c;
}

QVariant Record::post()
{
    if (isNew_)
        return insert();
    update();
    return id();
}

QVariant Record::insert()
{
    if ((!values_.contains(idColumn_) || values_.value(idColumn_).isNull()) && !generator_.isEmpty())
        setValue(idColumn_, nextId(db_, generator_));
    QStringList cols, params;
    for (const QString& c : changedColumns()) {
        cols << c;
        params << QLatin1Char(':') + c;
    }
    if (cols.isEmpty())
        throw Error(QStringLiteral("Nada para gravar em %1.").arg(table_));
    Query q(db_, QStringLiteral("insert into %1 (%2) values (%3)").arg(table_, cols.join(u','), params.join(u',')));
    for (const QString& c : changed_)
        q.bind(c, values_.value(c));
    q.exec();
    changed_.clear();
    porRegra_.clear();
    loadedId_ = values_.value(idColumn_);
    empresaDona_ = values_.value(QStringLiteral("EMPRESA"));
    isNew_ = false;
    lidos_ = std::make_shared<Lidos>(Lidos{values_, {}});
    return loadedId_;
}

void Record::update()
{
    if (isNew_)
        throw Error(QStringLiteral("Registro novo não pode ser alterado em %1.").arg(table_));
    if (changed_.isEmpty()) {
        // nothing to write still tells a row another terminal deleted since it was loaded
        if (scalar(db_, QStringLiteral("select 1 from %1 where %2 = :id").arg(table_, idColumn_), {{QStringLiteral("id"), loadedId_}})
                .isNull())
            throw Error(QStringLiteral("Registro não localizado!"));
        return;
    }
    const QString empresa = QStringLiteral("EMPRESA");
    if (!empresaLivre_ && changed_.contains(empresa) && !empresaDona_.isNull()) {
        const QVariant nova = values_.value(empresa);
        if (nova.isNull() || nova.toLongLong() != empresaDona_.toLongLong())
            throw Error(QStringLiteral("Este registro pertence à empresa %1 e não pode ser gravado na empresa %2.\n"
                                       "Feche a tela e abra o registro na empresa dele.")
                            .arg(empresaDona_.toString(), nova.toString()));
    }
    confereConcorrencia();
    QStringList sets;
    for (const QString& c : changedColumns())
        sets << QStringLiteral("%1 = :%1").arg(c);
    // the id comes back only when the row was there: another terminal may have deleted it
    // since it was loaded, and writing nothing must not pass for a save
    Query q(db_, QStringLiteral("update %1 set %2 where %3 = :OLD_%3 returning %3").arg(table_, sets.join(u','), idColumn_));
    for (const QString& c : changed_)
        q.bind(c, values_.value(c));
    q.bind(QStringLiteral("OLD_") + idColumn_, loadedId_);
    q.exec();
    const bool gone = q.value(0).isNull();
    q.close();
    if (gone)
        throw Error(QStringLiteral("Registro não localizado!"));
    // kept apart from what was read: the unit of work around this update may still roll it back
    for (const QString& c : changed_)
        lidos_->escritos.insert(c, values_.value(c));
    changed_.clear();
    porRegra_.clear();
    loadedId_ = values_.value(idColumn_);
    empresaDona_ = values_.value(QStringLiteral("EMPRESA"));
}

void Record::confereConcorrencia()
{
    // the columns written that were read from the row (not those only set by code)
    QStringList cols;
    for (const QString& c : changedColumns())
        if (lidos_->valores.contains(c) && c != idColumn_ && !porRegra_.contains(c))
            cols << c;
    if (cols.isEmpty())
        return;
    // held from here to the commit, so no other terminal writes between this check and the update
    Query q(db_, QStringLiteral("select %1 from %2 where %3 = :OLD_%3 with lock").arg(cols.join(u','), table_, idColumn_));
    q.bind(QStringLiteral("OLD_") + idColumn_, loadedId_);
    q.open();
    if (q.eof())
        return; // gone: the update says so
    QStringList mudadas;
    // a column that already holds what this save writes (a date stamp) loses nothing, nor one
    // holding what this record wrote before
    for (int i = 0; i < cols.size(); ++i) {
        const QVariant agora = q.value(i);
        const auto escrito = lidos_->escritos.constFind(cols[i]);
        if (mesmo(agora, lidos_->valores.value(cols[i])) || mesmo(agora, values_.value(cols[i]))
            || (escrito != lidos_->escritos.cend() && mesmo(agora, *escrito)))
            continue;
        const QString rotulo = rotulos_.value(cols[i]);
        const QString nome = rotulo.isEmpty() ? cols[i] : rotulo;
        if (!mudadas.contains(nome)) // two columns one field shows are named once
            mudadas << nome;
        lidos_->valores.insert(cols[i], agora); // known now: saving again writes over it
    }
    q.close();
    if (!mudadas.isEmpty())
        throw Concorrencia(QStringLiteral("Outro terminal alterou este registro depois que ele foi aberto (%1).\n"
                                   "O que você digitou continua na tela: confira e grave novamente para substituir a alteração "
                                   "do outro terminal, ou cancele para ficar com ela.")
                        .arg(mudadas.join(QStringLiteral(", "))));
}

void Record::remove()
{
    if (isNew_)
        return;
    execute(db_, QStringLiteral("delete from %1 where %2 = :id").arg(table_, idColumn_), {{QStringLiteral("id"), loadedId_}});
    clear();
}

} // namespace db
